// Module records read for the screens and services above the store: every business
// table whole, or a count. Each read is its own short transaction.
import { modulesMetier } from '../modules/catalogue';
import type { DescripteurModule, FicheModule } from '../modules/types';
import { baseLocale } from './base';
import { lireFichesTable } from './fichesBrutes';

/** Every record of each module table, by table name, in catalogue order. */
export async function lireTablesFiches(
  modules: readonly Pick<DescripteurModule, 'table'>[] = modulesMetier,
): Promise<Record<string, FicheModule[]>> {
  const tables: Record<string, FicheModule[]> = {};
  for (const module of modules) tables[module.table] = await lireFichesTable(module.table);
  return tables;
}

/** The number of records of one module table that `garder` keeps, counted in the store; rejects for any other table. */
export async function compterFiches(table: string, garder: (fiche: FicheModule) => boolean): Promise<number> {
  return baseLocale.tableFiches(table).filter(garder).count();
}
