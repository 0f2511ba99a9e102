// The number inputs of the forms: what the box shows, and what a typed text stores.
import { lireNombre } from '../../foundation/pays/nombre';
import { ESPACE_FINE, formaterNombreFrancais, grouperChiffres } from './nombres';

/** While focused the raw text; otherwise the grouped French display. */
export function formaterSaisieNombre(valeur: unknown, type: string | undefined, focalise: boolean): string {
  if (valeur === null || valeur === undefined || valeur === '') return '';
  const texte = String(valeur);
  if (focalise) return texte;
  const nombre = lireNombre(texte);
  if (nombre === null) return texte;
  if (type === 'decimal') return formaterNombreFrancais(nombre, 4);
  const entiere = Math.trunc(Math.abs(nombre));
  return `${nombre < 0 ? '-' : ''}${grouperChiffres(BigInt(entiere).toString(), ESPACE_FINE)}`;
}

/** The number a typed text stands for, or "" when it holds none. */
export function analyserSaisieNombre(texte: string, decimal: boolean): number | '' {
  const sansEspaces = String(texte ?? '')
    .replace(/[ \u00a0\u202f]/g, '')
    .replace(',', '.');
  const garde = sansEspaces.replace(decimal ? /[^0-9.-]/g : /[^0-9-]/g, '');
  if (garde === '' || garde === '-' || garde === '.' || garde === '-.') return '';
  const nombre = Number(garde);
  return Number.isFinite(nombre) ? nombre : '';
}
