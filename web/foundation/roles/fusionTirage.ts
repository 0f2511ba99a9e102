// How the account and invitation lists a pull hands back meet the owner's own.
// The server sends its whole list while it has changes the owner has not
// pulled, and meanwhile ignores the owner's snapshots; taken as they are, those
// lists would undo what the owner did in between (an account withdrawn, an
// invitation just made). So only what the server may change is taken from them.
import type { ObjetWifi } from '../lan-controle/types';
import type { Invitation } from './invitations';
import type { Compte } from '../secrets/compte';

export const MAX_INVITATIONS = 30;

/** The keys the server writes into an account: first-access secrets and the reconnect secret. */
const SECRETS_SERVEUR = ['sel_hex', 'pin_hash_hex', 'mot_de_passe_hash_hex', 'premier_acces'] as const;

/**
 * The owner's accounts updated by the server's list: a known collaborator takes the
 * server's secrets; its activity, role and names stay the owner's. The server only
 * gives a reconnect secret to an account that has none, so a withdrawn account gets
 * none back and one the owner renewed keeps its new one. The owner's own account and unknown ids stay out.
 */
export function comptesApresTirage(locaux: readonly Compte[], tires: readonly ObjetWifi[]): Compte[] {
  const parId = new Map(locaux.map((compte) => [compte.id, compte]));
  const resultat: Compte[] = [];
  for (const tire of tires) {
    const local = typeof tire.id === 'string' ? parId.get(tire.id) : undefined;
    if (!local || local.role === 'proprietaire') continue;
    const fusion: Compte = { ...local };
    for (const cle of SECRETS_SERVEUR) if (cle in tire) (fusion as unknown as ObjetWifi)[cle] = tire[cle];
    if (local.actif && !local.reconnect_secret && typeof tire.reconnect_secret === 'string') fusion.reconnect_secret = tire.reconnect_secret;
    resultat.push(fusion);
  }
  return resultat;
}

// An invitation only moves forward: once used, cancelled or expired it never becomes usable again.
const rangStatut: Record<string, number> = { active: 0, reservee: 1, consommee: 2, expiree: 2, annulee: 3 };
const rang = (statut: unknown) => rangStatut[String(statut)] ?? 0;

/** Both lists joined by code, each code at its furthest status; newest first, at most 30. */
export function invitationsApresTirage(locales: readonly Invitation[], tirees: readonly ObjetWifi[]): Invitation[] {
  const parCode = new Map<string, Invitation>();
  for (const invitation of [...locales, ...(tirees as unknown as Invitation[])]) {
    const deja = parCode.get(invitation.code);
    if (!deja) parCode.set(invitation.code, invitation);
    else if (rang(invitation.statut) > rang(deja.statut)) parCode.set(invitation.code, { ...deja, statut: invitation.statut });
  }
  return [...parCode.values()]
    .sort((a, b) => String(b.cree_le ?? '').localeCompare(String(a.cree_le ?? '')))
    .slice(0, MAX_INVITATIONS);
}

/** A new invitation first, the list kept to its 30 newest. */
export const ajouterInvitation = (liste: readonly Invitation[], invitation: Invitation): Invitation[] =>
  [invitation, ...liste].slice(0, MAX_INVITATIONS);
