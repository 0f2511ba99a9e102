// Deletion markers: the "tombstones_sync" list of `meta`, at most 2,000 markers, one
// per table and id, in the order each key first appeared.
import { CLE_HISTORIQUE, historiqueConnu } from '../modules/historique';
import { baseLocale } from './base';
import { CLE_TOMBSTONES, type Tombstone } from './types';

export const MAX_TOMBSTONES = 2000;

/** A marker as it may arrive from a package or a collaborator: the id possibly a number. */
export type TombstoneRecu = Omit<Tombstone, 'id'> & { id: string | number };

/** A marker with its id as text, so that 5 and "5" name one record. */
function normaliser(marqueur: TombstoneRecu): Tombstone {
  return { ...marqueur, id: String(marqueur.id) };
}

/** The marker of a deletion; with the deleted version's history when a record was there. */
export function marqueurSuppression(
  table: string,
  id: string,
  maintenant: string,
  utilisateur: string,
  supprimee: Readonly<Record<string, unknown>> | undefined,
): Tombstone {
  const historique = supprimee ? historiqueConnu(supprimee) : null;
  return { table, id, deleted_at: maintenant, deleted_by: utilisateur, ...(historique ? { [CLE_HISTORIQUE]: historique.join('') } : {}) };
}

/** A marker's identity: its table and the record's id. */
export function cleMarqueur(table: string, id: string | number): string {
  return `${table}|${id}`;
}

/** Later markers take the place of earlier ones with the same key; the last 2,000 stay. */
export function fusionnerListes(stockes: readonly TombstoneRecu[], recus: readonly TombstoneRecu[]): Tombstone[] {
  const parCle = new Map<string, Tombstone>();
  for (const marqueur of [...stockes, ...recus].map(normaliser)) parCle.set(cleMarqueur(marqueur.table, marqueur.id), marqueur);
  return [...parCle.values()].slice(-MAX_TOMBSTONES);
}

/** The list without the markers these keys (`cleMarqueur`) name. */
export function sansMarqueurs(liste: readonly Tombstone[], cles: ReadonlySet<string>): Tombstone[] {
  return liste.filter((marqueur) => !cles.has(cleMarqueur(marqueur.table, marqueur.id)));
}

/** The stored list (empty when the row holds none); read within the caller's transaction when there is one. */
export async function lireTombstones(): Promise<Tombstone[]> {
  const ligne = await baseLocale.meta.get(CLE_TOMBSTONES);
  return Array.isArray(ligne?.valeur) ? (ligne.valeur as Tombstone[]) : [];
}

export function ecrireListeTombstones(liste: Tombstone[]): Promise<string> {
  return baseLocale.meta.put({ cle: CLE_TOMBSTONES, valeur: liste });
}
