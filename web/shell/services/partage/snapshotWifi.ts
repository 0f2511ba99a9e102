// The owner's shareable state as one JSON text, handed to the LAN server when
// sharing starts and after every sharing cycle. Only reads the store.
import { configApplication } from '../../../foundation/configuration/configApplication';
import { lireEtatPartageable } from '../../../foundation/lan-controle/etatPartageable';
import type { Invitation } from '../../../foundation/roles/invitations';
import type { Compte } from '../../../foundation/secrets/compte';
import type { Structure } from '../../../foundation/store/types';

/** What the snapshot falls back on when the store holds no identity or invitation list. */
export interface EtatSnapshot {
  structureCourante: Structure;
  invitationsEquipe: readonly Invitation[];
}

// The server only checks collaborators' logins: the owner's PIN hash and salt
// would let anyone on the network try the owner's PIN as a LAN login.
/** An account as the server gets it: whole for a collaborator, without secrets for the owner. */
export function comptePartage(compte: Compte): Compte {
  if (compte.role !== 'proprietaire') return compte;
  const { mot_de_passe_hash_hex, reconnect_secret, ...sansSecrets } = compte;
  return { ...sansSecrets, sel_hex: '', pin_hash_hex: '' };
}

/** The expiry in epoch milliseconds, computed from `expire_le` for an invitation stored without it. */
function avecExpirationMs(invitation: Invitation): Invitation {
  if (typeof invitation.expire_le_ms === 'number' && Number.isFinite(invitation.expire_le_ms)) return invitation;
  return { ...invitation, expire_le_ms: Date.parse(invitation.expire_le) };
}

export async function construireSnapshotWifi(etat: EtatSnapshot): Promise<string> {
  const { tables, comptes, invitations, tombstones, structure, operationsLan } = await lireEtatPartageable();
  return JSON.stringify({
    app_nom: configApplication.nom,
    app_version: configApplication.version,
    identifiant_paquet: configApplication.identifiantPaquet,
    structure: structure ?? etat.structureCourante,
    comptes: comptes.map(comptePartage),
    invitations: (invitations ?? etat.invitationsEquipe).map(avecExpirationMs),
    tables,
    tombstones,
    // The server replays none of these over the records above.
    operations_lan_appliquees: operationsLan,
  });
}
