// The training screen's reads and writes: the learner's result rows of the table
// `formation`, and the training records counted in each module table.
import type { DescripteurModule } from '../../foundation/modules/types';
import { enregistrerResultatFormation, lireResultatsFormation } from '../../foundation/formation/resultatsFormation';
import { compterFiches } from '../../foundation/store/lectureFiches';
import type { ProgressionModule, ResultatFormation } from './evaluation';

export type Progression = Readonly<Record<string, ProgressionModule>>;

const texte = (valeur: unknown): string | undefined => (typeof valeur === 'string' ? valeur : undefined);

/** The learner's rows, by module id; another learner's rows are left out. */
export async function lireProgression(apprenant: string): Promise<Progression> {
  const lignes = await lireResultatsFormation();
  const progression: Record<string, ProgressionModule> = {};
  for (const ligne of lignes) {
    if (String(ligne.apprenant_id) !== apprenant || typeof ligne.module_id !== 'string') continue;
    progression[ligne.module_id] = {
      note: typeof ligne.note === 'number' && Number.isFinite(ligne.note) ? ligne.note : undefined,
      dateReussite: texte(ligne.date_reussite),
      dateDelivrance: texte(ligne.date_delivrance),
      reference: texte(ligne.reference),
    };
  }
  return progression;
}

/**
 * The number of training records of each module table, whoever made them. A table
 * that cannot be read leaves every count at 0.
 */
export async function compterFichesEntrainement(modules: readonly DescripteurModule[]): Promise<Record<string, number>> {
  const comptes: Record<string, number> = {};
  for (const module of modules) {
    comptes[module.id] = await compterFiches(module.table, (fiche) => fiche.est_formation === true);
  }
  return comptes;
}

export function ecrireResultat(resultat: ResultatFormation): Promise<void> {
  return enregistrerResultatFormation({ ...resultat });
}
