// Inviting a collaborator, renewing an invitation, checking a code by hand,
// and carrying the code to the collaborator (clipboard, WhatsApp), as the
// root runs them: the store work is the team services'; this shows what they give.
import type { FormEvent } from 'react';
import { configApplication } from '../../foundation/configuration/configApplication';
import { journaliser } from '../../foundation/journal/journal';
import { lireComptes } from '../../foundation/store/comptes';
import { messageInvitationWhatsapp, type Invitation } from '../../foundation/roles/invitations';
import type { Compte } from '../../foundation/secrets/compte';
import { envoyerSurWhatsapp } from '../../documents/impression/actionsDocument';
import { auteurProprietaire } from '../partage/decisionDemande';
import { analyserSaisieInvitation, baseInvitation } from '../services/equipe/compteInvite';
import { enregistrerCompteInvite, marquerCodeVerifie, stockerNouvelleInvitation } from '../services/equipe/invitations';
import { demarrerPartageEnSilence, publierSnapshotEquipe } from './partageEquipe';
import type { RacineEquipe } from './racineEquipe';

export const MESSAGE_CODE_A_SAISIR = "Saisissez le code d'invitation à 6 chiffres.";
export const MESSAGE_CODE_INCONNU = "Aucun code d'invitation correspondant trouvé sur cet appareil maître.";
export const MESSAGE_CODE_COPIE = 'Code à 6 chiffres copié dans le presse-papiers.';

/** Makes, stores and shows a new invitation for the account; starts sharing first when it can. */
async function inviterCompte(racine: RacineEquipe, compte: Compte, telephone: string, express: boolean): Promise<Invitation> {
  const etat = await demarrerPartageEnSilence(racine);
  const { invitation, invitations } = await stockerNouvelleInvitation(compte, telephone, baseInvitation(etat), express, racine.lireEtat().invitationsEquipe);
  racine.mettreAJour({ invitationsEquipe: invitations });
  racine.mettreAJour({ invitationCourante: invitation });
  return invitation;
}

export async function inviterCollaborateur(racine: RacineEquipe, evenement?: FormEvent): Promise<void> {
  evenement?.preventDefault();
  const saisie = racine.lireEtat();
  const analyse = analyserSaisieInvitation(saisie, saisie.comptesLocaux);
  if (!analyse.ok) {
    racine.mettreAJour({ messageEquipe: analyse.message });
    return;
  }
  const compte = await enregistrerCompteInvite(saisie, analyse.identifiant, analyse.personnalise);
  const invitation = await inviterCompte(racine, compte, saisie.numeroWhatsapp.trim(), !analyse.personnalise);
  await journaliser(auteurProprietaire(racine.lireEtat().utilisateurCourant), 'AJOUT_COLLABORATEUR', compte.identifiant, compte.role);
  racine.mettreAJour({
    nomCollaborateur: '',
    identifiantInitial: '',
    motDePasseInitial: '',
    pinInitial: '',
    comptesLocaux: await lireComptes(),
  });
  if (racine.lireEtat().etatServeurWifi.actif) await publierSnapshotEquipe(racine);
  racine.mettreAJour({
    messageEquipe: analyse.personnalise
      ? `Collaborateur créé (premier accès protégé). Invitation ${invitation.code} valable 15 minutes prête.`
      : `Invitation prête pour ${compte.nom_complet} : code ${invitation.code} (valable 15 minutes). Dès qu'il le saisit, appuyez sur Accepter.`,
  });
}

export async function renouvelerInvitation(racine: RacineEquipe, compte: Compte): Promise<void> {
  const invitation = await inviterCompte(racine, compte, compte.telephone_whatsapp ?? '', compte.express_wifi === true);
  if (racine.lireEtat().etatServeurWifi.actif) await publierSnapshotEquipe(racine);
  racine.mettreAJour({ messageEquipe: `Nouvelle invitation 15 minutes prête pour ${compte.nom_complet} : code ${invitation.code}.` });
}

export async function verifierCodeInvitation(racine: RacineEquipe, evenement?: FormEvent): Promise<void> {
  evenement?.preventDefault();
  const code = racine.lireEtat().codeAVerifier.trim();
  if (!/^\d{6}$/.test(code)) {
    racine.mettreAJour({ messageEquipe: MESSAGE_CODE_A_SAISIR });
    return;
  }
  const { invitations, invitation, raison } = await marquerCodeVerifie(code, racine.lireEtat().invitationsEquipe);
  racine.mettreAJour({ invitationsEquipe: invitations });
  if (!invitation || raison !== undefined) {
    racine.mettreAJour({ messageEquipe: raison ?? MESSAGE_CODE_INCONNU });
    return;
  }
  await journaliser(invitation.identifiant, 'INVITATION_VALIDEE', code, '15min_ok');
  racine.mettreAJour({
    codeAVerifier: '',
    messageEquipe: `Invitation ${code} vérifiée et validée pour ${invitation.nom_complet} (${invitation.identifiant}). Ce collaborateur peut se connecter.`,
  });
}

export async function copierCodeInvitation(racine: RacineEquipe): Promise<void> {
  const invitation = racine.lireEtat().invitationCourante;
  if (!invitation) return;
  const pressePapiers = typeof navigator !== 'undefined' ? navigator.clipboard : undefined;
  try {
    await pressePapiers?.writeText(invitation.code);
  } catch {
    // A copy the page refuses shows nothing.
    return;
  }
  racine.mettreAJour({ messageEquipe: MESSAGE_CODE_COPIE });
}

export function envoyerInvitationWhatsapp(racine: RacineEquipe): void {
  const { invitationCourante, nomReseauWifi, utilisateurCourant } = racine.lireEtat();
  if (!invitationCourante) return;
  const texte = messageInvitationWhatsapp(configApplication.nom, invitationCourante, nomReseauWifi, utilisateurCourant?.nom_complet ?? '');
  if (invitationCourante.telephone_whatsapp) envoyerSurWhatsapp(texte, invitationCourante.telephone_whatsapp);
  else envoyerSurWhatsapp(texte);
}
