// Module records read and written as they stand, without the stamps a save
// gives: what a merge keeps of the sender's records, and what a reader shows.
import type { FicheModule } from '../modules/types';
import { baseLocale } from './base';

export const lireFiche = (table: string, id: string): Promise<FicheModule | undefined> => baseLocale.tableFiches(table).get(id);

export const lireFichesTable = (table: string): Promise<FicheModule[]> => baseLocale.tableFiches(table).toArray();

/** Adds or replaces the records as given; inside a transaction, part of it. */
export async function placerFiches(table: string, fiches: readonly FicheModule[]): Promise<void> {
  await baseLocale.tableFiches(table).bulkPut([...fiches]);
}
