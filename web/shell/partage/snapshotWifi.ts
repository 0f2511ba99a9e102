// The owner's shareable state as one JSON text, handed to the LAN server when
// sharing starts and after every sharing cycle. Only reads the store.
import { configApplication } from '../../foundation/configuration/configApplication';
import { modulesMetier } from '../../foundation/modules/catalogue';
import type { FicheModule } from '../../foundation/modules/types';
import type { Invitation } from '../../foundation/roles/invitations';
import type { Compte } from '../../foundation/secrets/compte';
import { baseLocale } from '../../foundation/store/base';
import { lireTombstones } from '../../foundation/store/tombstones';
import { CLE_INVITATIONS, CLE_STRUCTURE, completerStructure, type Structure } from '../../foundation/store/types';

/** What the snapshot falls back on when the store holds no identity or invitation list. */
export interface EtatSnapshot {
  structureCourante: Structure;
  invitationsEquipe: readonly Invitation[];
}

/** Every record of each module table, training records left out, in catalogue order. */
export async function lireTablesPartageables(): Promise<Record<string, FicheModule[]>> {
  const tables: Record<string, FicheModule[]> = {};
  for (const module of modulesMetier) {
    const fiches = await baseLocale.tableFiches(module.table).toArray();
    tables[module.table] = fiches.filter((fiche) => fiche.est_formation !== true);
  }
  return tables;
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
  const tables = await lireTablesPartageables();
  const comptes = await baseLocale.comptes.toArray();
  const invitationsStockees = (await baseLocale.meta.get(CLE_INVITATIONS))?.valeur;
  const invitations = Array.isArray(invitationsStockees) ? (invitationsStockees as Invitation[]) : etat.invitationsEquipe;
  const tombstones = await lireTombstones();
  const structureStockee = (await baseLocale.parametres.get(CLE_STRUCTURE))?.valeur;
  const structure = structureStockee !== undefined && structureStockee !== null ? completerStructure(structureStockee) : etat.structureCourante;
  return JSON.stringify({
    app_nom: configApplication.nom,
    app_version: configApplication.version,
    identifiant_paquet: configApplication.identifiantPaquet,
    structure,
    comptes: comptes.map(comptePartage),
    invitations: invitations.map(avecExpirationMs),
    tables,
    tombstones,
  });
}
