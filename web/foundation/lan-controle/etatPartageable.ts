// What the owner's store holds for the LAN server's shared copy: the module
// records, the accounts, the invitation list, the deletion markers and the
// identity. Only reads.
import { modulesMetier } from '../modules/catalogue';
import type { FicheModule } from '../modules/types';
import { lireInvitationsStockees } from '../roles/equipeStockee';
import { lireComptes } from '../store/comptes';
import type { Invitation } from '../roles/invitations';
import type { Compte } from '../secrets/compte';
import { baseLocale } from '../store/base';
import { lireOperationsLan } from '../store/operationsLan';
import { lireTombstones } from '../store/tombstones';
import { CLE_STRUCTURE, completerStructure, type Structure, type Tombstone } from '../store/types';

export interface EtatPartageable {
  tables: Record<string, FicheModule[]>;
  comptes: Compte[];
  /** Null while the store holds no list. */
  invitations: Invitation[] | null;
  tombstones: Tombstone[];
  /** Null while the store holds no identity. */
  structure: Structure | null;
  /** The collaborators' writes the store has taken (their operation ids). */
  operationsLan: string[];
}

/** Every record of each module table, training records left out, in catalogue order. */
async function lireTablesPartageables(): Promise<Record<string, FicheModule[]>> {
  const tables: Record<string, FicheModule[]> = {};
  for (const module of modulesMetier) {
    const fiches = await baseLocale.tableFiches(module.table).toArray();
    tables[module.table] = fiches.filter((fiche) => fiche.est_formation !== true);
  }
  return tables;
}

export async function lireEtatPartageable(): Promise<EtatPartageable> {
  // Read before the records: every write it names is then in what follows.
  const operationsLan = await lireOperationsLan();
  const tables = await lireTablesPartageables();
  const comptes = await lireComptes();
  const invitations = await lireInvitationsStockees();
  const tombstones = await lireTombstones();
  const structureStockee = (await baseLocale.parametres.get(CLE_STRUCTURE))?.valeur;
  const structure = structureStockee !== undefined && structureStockee !== null ? completerStructure(structureStockee) : null;
  return { tables, comptes, invitations, tombstones, structure, operationsLan };
}
