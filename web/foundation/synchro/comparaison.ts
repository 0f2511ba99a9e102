// What two versions of a record are compared on, in the conflict dialog and in a
// package's merge alike: the field values as the dialog shows them, without the
// envelope, so that two versions the dialog would show equal are the same record.
import { CLE_HISTORIQUE } from '../modules/historique';

type Fiche = Readonly<Record<string, unknown>>;

/** The envelope keys left out of the comparison: the dialog shows none of them. */
export const champsIgnoresConflit: ReadonlySet<string> = new Set([
  'id',
  'op_uuid',
  'cree_le',
  'modifie_le',
  'version_enregistrement',
  'est_exemple',
  'est_formation',
  CLE_HISTORIQUE,
]);

/** A value as the dialog shows it: plain text, "—" for none. */
export function texteValeurConflit(valeur: unknown): string {
  if (valeur === undefined || valeur === null) return '—';
  if (typeof valeur === 'object') return JSON.stringify(valeur);
  return String(valeur);
}

/** The compared keys: the first record's in its order, then those only the second has. */
export function clesComparees(premiere: Fiche, seconde: Fiche): string[] {
  return [...new Set([...Object.keys(premiere), ...Object.keys(seconde)])].filter((cle) => !champsIgnoresConflit.has(cle));
}

/** Whether every compared value reads the same on both sides. */
export function memeContenu(premiere: Fiche, seconde: Fiche): boolean {
  return clesComparees(premiere, seconde).every((cle) => texteValeurConflit(premiere[cle]) === texteValeurConflit(seconde[cle]));
}

/** The compared values in a fixed order, whatever the order of the record's keys. */
export function contenuCanonique(fiche: Fiche): string {
  const cles = clesComparees(fiche, {}).sort();
  return JSON.stringify(cles.map((cle) => [cle, texteValeurConflit(fiche[cle])]));
}
