// Records per module, training records left out: from the tables a
// collaborator received, or from the local store on the owner's computer.
import { modulesMetier } from '../../foundation/modules/catalogue';
import { baseLocale } from '../../foundation/store/base';

type Fiche = object;

const horsFormation = (fiches: readonly Fiche[]) =>
  fiches.filter((fiche) => (fiche as { est_formation?: unknown } | null)?.est_formation !== true).length;

/** Counts of a given set of tables; a missing table counts 0. */
export function compterFichesTables(tables: Readonly<Record<string, readonly Fiche[] | undefined>>): Record<string, number> {
  const comptes: Record<string, number> = {};
  for (const module of modulesMetier) {
    const fiches = tables[module.table];
    comptes[module.id] = Array.isArray(fiches) ? horsFormation(fiches) : 0;
  }
  return comptes;
}

/** Counts of the local store; rejects when the store cannot be read. */
export async function compterFichesLocales(): Promise<Record<string, number>> {
  const comptes: Record<string, number> = {};
  for (const module of modulesMetier) {
    comptes[module.id] = horsFormation(await baseLocale.tableFiches(module.table).toArray());
  }
  return comptes;
}
