// What the join screen makes of the owner's answers and of the typed access
// codes, apart from React so each rule reads (and is tested) on its own.
import { lireSessionOuverte, type ReponseWifi } from '../../../foundation/lan';

export type ModeRejoindre = 'invitation' | 'attente' | 'connexion';

export const messagesRejoindre = {
  codeIncomplet: 'Tapez le code à 6 chiffres ou collez le lien du code carré affiché chez le patron.',
  aucunMaitre:
    'Aucun poste patron trouvé : connectez-vous au même Wi-Fi ou au partage de connexion du patron puis réessayez.',
  codeRefuse: 'Code à 6 chiffres refusé : vérifiez le code affiché chez le patron.',
  invitationRefusee: "Code d'invitation refusé par le poste patron.",
  demandeEnvoyee: "Demande envoyée. Demandez au patron d'appuyer sur Accepter sur son écran.",
  demandeRefusee: 'Le patron a refusé cette demande : rapprochez-vous de lui si besoin.',
  identifiantVide: 'Saisissez votre identifiant collaborateur.',
  pinIncomplet: 'Saisissez votre code PIN à 6 chiffres.',
  compteIntrouvable: 'Compte collaborateur introuvable sur le poste patron.',
  premierAccesDetecte:
    'Premier accès détecté : définissez votre nouveau mot de passe personnel et votre nouveau PIN à 6 chiffres ci-dessous.',
  motDePasseVide: 'Saisissez votre mot de passe.',
  nouveauMotDePasseCourt: 'Votre nouveau mot de passe personnel doit contenir au moins 6 caractères.',
  confirmationMotDePasse: 'La confirmation du nouveau mot de passe ne correspond pas.',
  motDePasseIdentique: 'Choisissez un mot de passe différent du mot de passe initial.',
  nouveauPinIncomplet: 'Votre nouveau PIN personnel doit comporter exactement 6 chiffres.',
  confirmationPin: 'La confirmation du nouveau PIN ne correspond pas.',
  pinIdentique: 'Choisissez un PIN personnel différent du PIN initial.',
  connexionImpossible: 'Impossible de joindre le poste patron : vérifiez que vous êtes sur le même Wi-Fi puis réessayez.',
  connexionRefusee: 'Connexion refusée par le poste patron.',
} as const;

const texte = (valeur: unknown): string => (typeof valeur === 'string' ? valeur : '');
const sixChiffres = (valeur: string) => /^\d{6}$/.test(valeur);

/** The digits a typed code keeps: at most six. */
export function chiffresCode(saisie: string): string {
  return saisie.replace(/\D/g, '').slice(0, 6);
}

/** The join answer, sorted into what the screen does next. */
export type IssueAdhesion =
  | { type: 'erreur'; message: string }
  | { type: 'attente'; demandeId: string; nom: string; structureNom: string }
  | { type: 'connexion'; identifiant: string; nom: string; selHex: string; aMotDePasse: boolean; premierAcces: boolean };

export function trierAdhesion(reponse: ReponseWifi): IssueAdhesion {
  if (reponse.ok === false) return { type: 'erreur', message: texte(reponse.erreur) || messagesRejoindre.codeRefuse };
  const identifiant = texte(reponse.identifiant);
  const nom = texte(reponse.nom_complet) || identifiant;
  if (reponse.attente_approbation === true && texte(reponse.demande_id)) {
    return { type: 'attente', demandeId: texte(reponse.demande_id), nom, structureNom: texte(reponse.structure_nom) };
  }
  const selHex = texte(reponse.sel_hex);
  if (!identifiant || !selHex) return { type: 'erreur', message: texte(reponse.erreur) || messagesRejoindre.invitationRefusee };
  return {
    type: 'connexion',
    identifiant,
    nom,
    selHex,
    aMotDePasse: reponse.a_mot_de_passe !== false,
    premierAcces: reponse.premier_acces === true,
  };
}

export function informationInvitationValidee(nom: string, premierAcces: boolean): string {
  return premierAcces
    ? `Invitation validée pour ${nom}. Personnalisez maintenant votre mot de passe et votre code secret.`
    : `Invitation validée pour ${nom}. Saisissez vos accès.`;
}

/** A status poll's answer: accepted (the session opens), refused (with its sentence), or still waiting. */
export type IssueStatut = { type: 'acceptee' } | { type: 'refusee'; message: string } | { type: 'attente' };

export function trierStatut(reponse: ReponseWifi): IssueStatut {
  const { ok, statut } = reponse;
  if (statut === 'acceptee' && lireSessionOuverte(reponse)) return { type: 'acceptee' };
  if (statut === 'refusee' || (ok === false && statut !== 'en_attente')) {
    return { type: 'refusee', message: texte(reponse.erreur) || messagesRejoindre.demandeRefusee };
  }
  return { type: 'attente' };
}

/** What the login form holds. */
export interface SaisieConnexion {
  identifiant: string;
  pin: string;
  motDePasse: string;
  nouveauMotDePasse: string;
  confirmationMotDePasse: string;
  nouveauPin: string;
  confirmationPin: string;
}

/** The checks made before anything travels; the first failing one's sentence, else null. */
export function controlerIdentifiantEtPin(saisie: SaisieConnexion): string | null {
  if (!saisie.identifiant.trim()) return messagesRejoindre.identifiantVide;
  if (!sixChiffres(saisie.pin)) return messagesRejoindre.pinIncomplet;
  return null;
}

/** The checks once the account's salt and flags are known. */
export function controlerSecrets(saisie: SaisieConnexion, aMotDePasse: boolean, premierAcces: boolean): string | null {
  if (aMotDePasse && !saisie.motDePasse) return messagesRejoindre.motDePasseVide;
  if (!premierAcces) return null;
  if ([...saisie.nouveauMotDePasse].length < 6) return messagesRejoindre.nouveauMotDePasseCourt;
  if (saisie.confirmationMotDePasse !== saisie.nouveauMotDePasse) return messagesRejoindre.confirmationMotDePasse;
  if (aMotDePasse && saisie.nouveauMotDePasse === saisie.motDePasse) return messagesRejoindre.motDePasseIdentique;
  if (!sixChiffres(saisie.nouveauPin)) return messagesRejoindre.nouveauPinIncomplet;
  if (saisie.confirmationPin !== saisie.nouveauPin) return messagesRejoindre.confirmationPin;
  if (saisie.nouveauPin === saisie.pin) return messagesRejoindre.pinIdentique;
  return null;
}

/** A login answer that opens the session, or the sentence of its refusal. */
export function refusConnexion(reponse: ReponseWifi): string | null {
  if (lireSessionOuverte(reponse)) return null;
  return texte(reponse.erreur) || messagesRejoindre.connexionRefusee;
}
