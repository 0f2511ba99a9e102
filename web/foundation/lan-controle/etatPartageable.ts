// What the owner's store holds for the LAN server's shared copy: the module
// records, the accounts, the invitation list, the deletion markers and the
// identity, each read on its own so that a change reads again only its part.
// Only reads.
import { modulesMetier } from '../modules/catalogue';
import type { FicheModule } from '../modules/types';
import { lireInvitationsStockees } from '../roles/equipeStockee';
import { lireComptes } from '../store/comptes';
import { baseLocale } from '../store/base';
import { lireOperationsLan } from '../store/operationsLan';
import { lireTombstones } from '../store/tombstones';
import { CLE_STRUCTURE, completerStructure, type Structure } from '../store/types';

/** Every record of a module table, training records left out. */
export async function lireTablePartageable(table: string): Promise<FicheModule[]> {
  const fiches = await baseLocale.tableFiches(table).toArray();
  return fiches.filter((fiche) => fiche.est_formation !== true);
}

/** Null while the store holds no identity. */
async function lireStructureStockee(): Promise<Structure | null> {
  const stockee = (await baseLocale.parametres.get(CLE_STRUCTURE))?.valeur;
  return stockee !== undefined && stockee !== null ? completerStructure(stockee) : null;
}

/** The shared parts besides the module tables, each with its reader; invitations are null while the store holds no list. */
export const partiesPartageables = {
  structure: lireStructureStockee,
  comptes: lireComptes,
  invitations: lireInvitationsStockees,
  tombstones: lireTombstones,
  // The collaborators' writes the store has taken: read before the tables, so every one it names is in them.
  operationsLan: lireOperationsLan,
};

export type PartiePartageable = keyof typeof partiesPartageables;

/** The module tables in catalogue order, as the shared copy lists them. */
export const tablesPartageables: readonly string[] = modulesMetier.map((module) => module.table);

// Where each part is kept: the identity among the settings, the invitations and the markers among the named rows.
const partiesParTableStore: Record<string, readonly PartiePartageable[]> = {
  [baseLocale.parametres.name]: ['structure'],
  [baseLocale.comptes.name]: ['comptes'],
  [baseLocale.meta.name]: ['invitations', 'tombstones', 'operationsLan'],
};

/** What a committed change of these store tables may have changed: shared parts and module tables. */
export function partiesTouchees(tablesStore: readonly string[]): { parties: PartiePartageable[]; tables: string[] } {
  return {
    parties: tablesStore.flatMap((table) => partiesParTableStore[table] ?? []),
    tables: tablesStore.filter((table) => tablesPartageables.includes(table)),
  };
}
