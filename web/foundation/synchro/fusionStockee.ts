// The sync package's work on the store: the tables and markers an export
// reads in one go, the merge of a received package in one transaction, and a
// settled conflict written with its journal entry.
import { ecrireJournalise } from '../journal/journal';
import type { ActeJournal } from '../journal/entree';
import { modulesMetier } from '../modules/catalogue';
import type { FicheModule } from '../modules/types';
import { baseLocale } from '../store/base';
import { lireFiche, lireFichesTable, placerFiches } from '../store/fichesBrutes';
import { lireTombstones } from '../store/tombstones';
import type { Tombstone } from '../store/types';
import type { FicheDonnee } from '../modules/enveloppe';
import { fusionnerPaquet, type ConflitSynchronisation } from './fusion';

/** Every module table and the markers, read in one transaction so they agree. */
export function lireTablesEtTombstones(): Promise<{ tables: Record<string, FicheModule[]>; tombstones: Tombstone[] }> {
  const tables = modulesMetier.map((module) => module.table);
  return baseLocale.transaction('r', [...tables, 'meta'], async () => {
    const contenu: Record<string, FicheModule[]> = {};
    for (const table of tables) contenu[table] = await lireFichesTable(table);
    return { tables: contenu, tombstones: await lireTombstones() };
  });
}

export interface FusionTables {
  ajoutes: number;
  misAJour: number;
  conflits: ConflitSynchronisation[];
}

/**
 * Merges every table of the package in one store transaction, so a failing
 * write leaves no table half imported. Records are written as received.
 */
export function fusionnerTablesPaquet(tables: ReadonlyMap<string, FicheModule[]>): Promise<FusionTables> {
  const noms = [...tables.keys()];
  const bilan: FusionTables = { ajoutes: 0, misAJour: 0, conflits: [] };
  if (noms.length === 0) return Promise.resolve(bilan);
  return baseLocale.transaction('rw', noms, async () => {
    for (const [table, recues] of tables) {
      const { ajoutes, remplaces, conflits } = fusionnerPaquet(await lireFichesTable(table), recues, table);
      await placerFiches(table, [...ajoutes, ...remplaces] as FicheModule[]);
      bilan.ajoutes += ajoutes.length;
      bilan.misAJour += remplaces.length;
      bilan.conflits.push(...(conflits as ConflitSynchronisation[]));
    }
    return bilan;
  });
}

/**
 * Writes the record a settled conflict keeps and its journal entry in one
 * transaction: a failure changes neither. `retenir` gets the record as stored now,
 * and gives null to write nothing.
 */
export async function ecrireFicheResolue(
  table: string,
  id: string,
  retenir: (stockee: FicheDonnee | undefined) => { fiche: FicheDonnee; acte: ActeJournal } | null,
): Promise<void> {
  await ecrireJournalise([table], async () => {
    const retenue = retenir(await lireFiche(table, id));
    if (!retenue) return { resultat: undefined };
    return { resultat: undefined, acte: retenue.acte, ecrire: () => placerFiches(table, [retenue.fiche as FicheModule]) };
  });
}
