import { formaterMontant } from '../../foundation/pays/montant';
import { estChampKilometrage, estChampMontant, estChampPourcentage } from './genresChamp';
import { lireNombre } from '../../foundation/pays/nombre';
import { formaterNombreFrancais } from './nombres';

/** What the display of a value reads of its field. */
export interface ChampAffiche {
  cle: string;
  libelle?: string;
  type?: string;
}

export const TIRET_VIDE = '—';

/** A stored value as screens, documents and summaries show it. */
export function formaterValeurChamp(champ: ChampAffiche, valeur: unknown, devise = 'FCFA'): string {
  const type = champ.type ?? 'texte';
  if (estChampMontant(champ.cle, type)) return formaterMontant(lireNombre(valeur) ?? 0, devise);
  const texte = valeur === null || valeur === undefined ? '' : String(valeur).trim();
  if (texte === '') return TIRET_VIDE;
  const nombre = lireNombre(texte);
  if (nombre !== null) {
    if (estChampKilometrage(champ.cle, champ.libelle ?? '')) return `${formaterNombreFrancais(nombre, 0)} km`;
    const numerique = type === 'entier' || type === 'decimal';
    if (numerique && estChampPourcentage(champ.cle, champ.libelle ?? '')) {
      return `${formaterNombreFrancais(nombre, 2)} %`;
    }
    if (numerique) return formaterNombreFrancais(nombre, type === 'entier' ? 0 : 2);
  }
  return texte;
}
