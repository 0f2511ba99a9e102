// The team's invitations in the store: the new collaborator's account, a new
// invitation at the head of the list, and a code checked by hand. Each works
// on the stored list, which a sharing cycle may have changed since the screen
// last showed it, and gives the list as it now stands.
import { creerInvitation, validerInvitation, type Invitation, type SaisieInvitation } from '../../../foundation/roles/invitations';
import { enregistrerComptes, modifierInvitationsStockees } from '../../../foundation/roles/equipeStockee';
import { ajouterInvitation } from '../../../foundation/roles/fusionTirage';
import type { Compte } from '../../../foundation/secrets/compte';
import { construireCompteInvite } from './compteInvite';

/** The account the checked form describes, stored. */
export async function enregistrerCompteInvite(saisie: SaisieInvitation, identifiant: string, personnalise: boolean): Promise<Compte> {
  const compte = await construireCompteInvite(saisie, identifiant, personnalise);
  await enregistrerComptes([compte]);
  return compte;
}

/** A new invitation for the account, stored first in the list. `sansListe` stands for a store that holds none yet. */
export async function stockerNouvelleInvitation(
  compte: Compte,
  telephone: string,
  base: string,
  express: boolean,
  sansListe: readonly Invitation[],
): Promise<{ invitation: Invitation; invitations: Invitation[] }> {
  const invitation = creerInvitation(compte.id, compte.identifiant, compte.nom_complet, telephone, base, express);
  const invitations = await modifierInvitationsStockees((liste) => ajouterInvitation(liste, invitation), sansListe);
  return { invitation, invitations };
}

export interface VerificationCode {
  invitations: Invitation[];
  /** The invitation of the code, absent when none has it. */
  invitation?: Invitation;
  /** Why the code is refused, absent when it is accepted. */
  raison?: string;
}

/** Looks the code up and marks it used in one step, so the status a cycle has just brought in counts. */
export async function marquerCodeVerifie(code: string, sansListe: readonly Invitation[]): Promise<VerificationCode> {
  let verification: { invitation?: Invitation; raison?: string } = {};
  const invitations = await modifierInvitationsStockees((liste) => {
    const invitation = liste.find((candidate) => candidate.code === code);
    const validation = invitation && validerInvitation(invitation, code);
    verification = { invitation, raison: validation && !validation.valide ? validation.raison || 'Code refusé.' : undefined };
    if (!invitation || verification.raison !== undefined) return liste;
    // The next sharing cycle carries the change to the server.
    return liste.map((candidate) => (candidate.code === code ? { ...candidate, statut: 'consommee' } : candidate));
  }, sansListe);
  return { invitations, ...verification };
}
