// Records per business module, as the dashboard's badges and total show them.
// Training records never count; sample records count like the others.
import { modulesMetier } from '../../../foundation/modules/catalogue';
import type { DescripteurModule, FicheModule } from '../../../foundation/modules/types';
import { compterFiches } from '../../../foundation/store/lectureFiches';

/** Module id → number of records; a missing module reads 0. */
export type ComptesParModule = Record<string, number>;

const compte = (fiche: FicheModule) => fiche?.est_formation !== true;

/** Counts a set of tables held in memory (a collaborator's copy); a missing table counts 0. */
export function compterTables(
  tables: Readonly<Record<string, readonly FicheModule[] | undefined>>,
  modules: readonly DescripteurModule[] = modulesMetier,
): ComptesParModule {
  const comptes: ComptesParModule = {};
  for (const module of modules) {
    const fiches = tables[module.table];
    comptes[module.id] = Array.isArray(fiches) ? fiches.filter(compte).length : 0;
  }
  return comptes;
}

/** Counts the module tables of the local store, in catalogue order. */
export async function compterFichesLocales(modules: readonly DescripteurModule[] = modulesMetier): Promise<ComptesParModule> {
  const comptes: ComptesParModule = {};
  for (const module of modules) {
    comptes[module.id] = await compterFiches(module.table, compte);
  }
  return comptes;
}

export function totalFiches(comptes: ComptesParModule): number {
  return Object.values(comptes).reduce((somme, n) => somme + n, 0);
}
