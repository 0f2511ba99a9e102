// The training results table: every learner's rows, one per learner and module.
import { baseLocale } from '../store/base';
import type { LigneFormation } from '../store/types';

export function lireResultatsFormation(): Promise<LigneFormation[]> {
  return baseLocale.formation.toArray();
}

/** Writes a learner's row over the one of the same id. */
export async function enregistrerResultatFormation(ligne: LigneFormation): Promise<void> {
  await baseLocale.formation.put(ligne);
}
