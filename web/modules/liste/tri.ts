// The list's sort: numbers for money and whole numbers, calendar order for dates, French
// collation for the rest; equal values keep the loaded order.
import type { DescripteurModule } from '../../foundation/modules/types';
import { versNombre } from '../../foundation/pays/nombre';
import type { FicheDonnee } from '../../foundation/store/fiches';
import { estChampMontant } from '../../documents';
import type { SensTri } from '../types';

export interface EtatTri {
  colonne: string;
  sens: SensTri;
}

const DATE_JJ_MM_AAAA = /^(\d{2})\/(\d{2})\/(\d{4})$/;
const collationFrancaise = new Intl.Collator('fr');

function texte(valeur: unknown): string {
  return valeur === undefined || valeur === null ? '' : String(valeur);
}

/** A date compares as AAAA-MM-JJ; any other text as itself. */
function cleDate(valeur: unknown): string {
  const t = texte(valeur);
  const morceaux = DATE_JJ_MM_AAAA.exec(t);
  return morceaux ? `${morceaux[3]}-${morceaux[2]}-${morceaux[1]}` : t;
}

type Comparateur = (a: unknown, b: unknown) => number;

function comparateurColonne(module: DescripteurModule, cle: string): Comparateur {
  const type = module.champs.find((champ) => champ.cle === cle)?.type ?? '';
  if (type !== '' && (estChampMontant(cle, type) || type === 'entier')) {
    return (a, b) => versNombre(a) - versNombre(b);
  }
  if (type === 'date') {
    return (a, b) => {
      const ca = cleDate(a);
      const cb = cleDate(b);
      return ca < cb ? -1 : ca > cb ? 1 : 0;
    };
  }
  return (a, b) => collationFrancaise.compare(texte(a), texte(b));
}

/** The records sorted by the column (none: the loaded order stays); a new list. */
export function trierFiches<F extends FicheDonnee>(module: DescripteurModule, fiches: readonly F[], tri: EtatTri): F[] {
  if (tri.colonne === '') return [...fiches];
  const comparer = comparateurColonne(module, tri.colonne);
  const signe = tri.sens === 'desc' ? -1 : 1;
  // Array.prototype.sort is stable, so equal values keep the newest-first order.
  return [...fiches].sort((a, b) => signe * comparer(a[tri.colonne], b[tri.colonne]));
}

/** A header click: the sorted column flips its direction, another column sorts ascending. */
export function basculerTri(tri: EtatTri, cle: string): EtatTri {
  if (tri.colonne === cle) return { colonne: cle, sens: tri.sens === 'asc' ? 'desc' : 'asc' };
  return { colonne: cle, sens: 'asc' };
}
