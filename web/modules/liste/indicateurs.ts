// The indicator cards of a list: computed over what the list shows, samples set aside
// as soon as one real record is visible.
import { afficherIndicateur } from '../../foundation/modules/indicateurs';
import type { DescripteurModule, ValeursFiche } from '../../foundation/modules/types';
import type { FicheDonnee } from '../../foundation/store/fiches';

export interface IndicateurAffiche {
  libelle: string;
  valeur: string;
}

/** The records the indicators count: the real ones, or all when only samples show. */
export function fichesDesIndicateurs<F extends FicheDonnee>(visibles: readonly F[]): readonly F[] {
  const reelles = visibles.filter((fiche) => fiche.est_exemple !== true);
  return reelles.length > 0 ? reelles : visibles;
}

export function calculerIndicateurs(
  module: DescripteurModule,
  visibles: readonly FicheDonnee[],
  devise: string,
): IndicateurAffiche[] {
  const fiches = fichesDesIndicateurs(visibles) as readonly ValeursFiche[];
  return module.indicateurs.map((indicateur) => ({
    libelle: indicateur.libelle,
    valeur: afficherIndicateur(indicateur, indicateur.formule(fiches), devise),
  }));
}
