// Team invitations: the six-digit code, the join link, the checks of a typed
// code and the WhatsApp text that carries it to the collaborator.
import { octetsAleatoires } from '../secrets/crypto';
import type { RoleCompte } from '../secrets/compte';
import { dureeInvitationMs } from './droits';

/** The roles an invitation may give: the owner's is never offered. */
export type RoleInvite = Exclude<RoleCompte, 'proprietaire'>;

/** What the invite form holds when it is submitted. */
export interface SaisieInvitation {
  nomCollaborateur: string;
  roleInvite: RoleInvite;
  identifiantInitial: string;
  pinInitial: string;
  motDePasseInitial: string;
  numeroWhatsapp: string;
}

export type StatutInvitation = 'active' | 'consommee' | 'annulee' | 'expiree';

/** One team invitation; its keys are also its JSON keys in the store and on the LAN. */
export interface Invitation {
  code: string;
  collaborateur_id: string;
  identifiant: string;
  nom_complet: string;
  telephone_whatsapp: string;
  lien_local: string;
  cree_le: string;
  expire_le: string;
  expire_le_ms: number;
  express: boolean;
  statut: StatutInvitation;
}

export type ValidationInvitation = { valide: true } | { valide: false; raison: string };

/** One unsigned 32-bit value modulo a million, padded to six digits; no rejection step. */
export function genererCodeInvitation(): string {
  const octets = octetsAleatoires(4);
  const valeur = new DataView(octets.buffer, octets.byteOffset, 4).getUint32(0);
  return String(valeur % 1_000_000).padStart(6, '0');
}

export function creerInvitation(
  collaborateur_id: string,
  identifiant: string,
  nom_complet: string,
  telephone_whatsapp: string,
  urlBase: string,
  express = false,
): Invitation {
  const maintenant = Date.now();
  const expiration = maintenant + dureeInvitationMs;
  const code = genererCodeInvitation();
  const base = urlBase.replace(/\/+$/, '');
  return {
    code,
    collaborateur_id,
    identifiant,
    nom_complet,
    telephone_whatsapp,
    lien_local: `${base}/rejoindre-equipe?invite=${code}${express ? '&express=1' : ''}`,
    cree_le: new Date(maintenant).toISOString(),
    expire_le: new Date(expiration).toISOString(),
    expire_le_ms: expiration,
    express,
    statut: 'active',
  };
}

/** The first failing check decides; an expiry that cannot be read never counts as expired. */
export function validerInvitation(
  invitation: Pick<Invitation, 'statut' | 'expire_le' | 'code'>,
  code: string,
  maintenant: number = Date.now(),
): ValidationInvitation {
  if (invitation.statut === 'annulee') return { valide: false, raison: 'Cette invitation a été annulée.' };
  if (invitation.statut === 'consommee') return { valide: false, raison: 'Cette invitation a déjà été utilisée.' };
  if (maintenant > Date.parse(invitation.expire_le)) {
    return {
      valide: false,
      raison: 'Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.',
    };
  }
  if (invitation.code !== code.trim()) return { valide: false, raison: "Code d'invitation incorrect." };
  return { valide: true };
}

/** Hours and minutes of an instant in the device's local time, as "14:05". */
function heureLocale(iso: string): string {
  const instant = new Date(iso);
  const deuxChiffres = (n: number) => String(n).padStart(2, '0');
  return `${deuxChiffres(instant.getHours())}:${deuxChiffres(instant.getMinutes())}`;
}

export function messageInvitationWhatsapp(
  nomApplication: string,
  invitation: Pick<Invitation, 'nom_complet' | 'code' | 'expire_le'>,
  nomWifi: string,
  libellePatron: string,
): string {
  const reseau = nomWifi || 'le même Wi-Fi ou le partage de connexion du patron';
  return [
    "*TALMOR | Rejoindre l'équipe en 3 gestes*",
    '',
    `Bonjour *${invitation.nom_complet}*,`,
    '',
    `Votre accès collaborateur à *${nomApplication}* est prêt.`,
    '',
    `*1.* Connectez votre appareil à *${reseau}*.`,
    `*2.* Ouvrez *${nomApplication}*, touchez *Rejoindre mon équipe* et tapez le code à 6 chiffres : *${invitation.code}* (valable 15 minutes jusqu'à ${heureLocale(invitation.expire_le)}).`,
    `*3.* ${libellePatron} appuie sur *Accepter* sur son écran : vos données sont immédiatement synchronisées.`,
  ].join('\n');
}
