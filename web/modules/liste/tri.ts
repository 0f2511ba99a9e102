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

type Cle = number | string;

/** The key each record sorts by, computed once per record, and how two keys compare. */
function cleDeTri(module: DescripteurModule, cle: string): { lire: (valeur: unknown) => Cle; comparer: (a: Cle, b: Cle) => number } {
  const type = module.champs.find((champ) => champ.cle === cle)?.type ?? '';
  if (type !== '' && (estChampMontant(cle, type) || type === 'entier')) {
    return { lire: versNombre, comparer: (a, b) => (a as number) - (b as number) };
  }
  if (type === 'date') return { lire: cleDate, comparer: (a, b) => (a < b ? -1 : a > b ? 1 : 0) };
  return { lire: texte, comparer: (a, b) => collationFrancaise.compare(a as string, b as string) };
}

/** The records sorted by the column (none: the loaded order stays); a new list. */
export function trierFiches<F extends FicheDonnee>(module: DescripteurModule, fiches: readonly F[], tri: EtatTri): F[] {
  if (tri.colonne === '') return [...fiches];
  const { lire, comparer } = cleDeTri(module, tri.colonne);
  const signe = tri.sens === 'desc' ? -1 : 1;
  const cles = fiches.map((fiche) => lire(fiche[tri.colonne]));
  const rangs = fiches.map((_fiche, rang) => rang);
  // Array.prototype.sort is stable, so equal values keep the newest-first order.
  rangs.sort((a, b) => signe * comparer(cles[a], cles[b]));
  return rangs.map((rang) => fiches[rang]);
}

/** A header click: the sorted column flips its direction, another column sorts ascending. */
export function basculerTri(tri: EtatTri, cle: string): EtatTri {
  if (tri.colonne === cle) return { colonne: cle, sens: tri.sens === 'asc' ? 'desc' : 'asc' };
  return { colonne: cle, sens: 'asc' };
}
