// The three kinds of indicator every module of the catalogue uses.
import { formaterMontant } from '../pays/montant';
import { versNombre } from '../pays/nombre';
import type { DescripteurIndicateur } from './types';

/** The status that takes a record out of the money sums. */
const STATUT_ANNULE = 'Annulée';

/**
 * Money sum of one field over the records not cancelled. A stored value that holds no
 * number counts 0, so one bad cell cannot blank the whole sum.
 */
export function sommeMontants(libelle: string, cle: string): DescripteurIndicateur {
  return {
    libelle,
    estMontant: true,
    formule: (fiches) =>
      fiches
        .filter((fiche) => String(fiche.statut) !== STATUT_ANNULE)
        .reduce((total, fiche) => total + versNombre(fiche[cle]), 0),
  };
}

export function compteStatut(libelle: string, statut: string): DescripteurIndicateur {
  return { libelle, formule: (fiches) => fiches.filter((fiche) => String(fiche.statut) === statut).length };
}

export function compteTotal(libelle: string): DescripteurIndicateur {
  return { libelle, formule: (fiches) => fiches.length };
}

/** An indicator's value as the cards and the synthesis show it. */
export function afficherIndicateur(indicateur: DescripteurIndicateur, valeur: number, devise: string): string {
  if (indicateur.estMontant) return formaterMontant(valeur, devise);
  return indicateur.unite ? `${valeur} ${indicateur.unite}` : String(valeur);
}
