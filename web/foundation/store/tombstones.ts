// Deletion markers: the "tombstones_sync" list of `meta`, at most 2,000 markers, one
// per table and id, in the order each key first appeared.
import { estampilleRetour } from '../modules/enveloppe';
import { CLE_HISTORIQUE, historiqueConnu, historiqueUni } from '../modules/historique';
import type { FicheModule } from '../modules/types';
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

/**
 * Two markers of one record as one: the later one's time and author, and a history that
 * covers every version either covered. Kept alone, the later marker would undo the
 * earlier deletion of a version it never saw (a narrower marker from another computer,
 * or a second delete of a record already gone, which has no history), and a package
 * still holding that version would bring it back.
 */
function marqueurJoint(premier: Tombstone, suivant: Tombstone): Tombstone {
  const historique = historiqueUni(premier[CLE_HISTORIQUE], suivant[CLE_HISTORIQUE]);
  return historique === null ? suivant : { ...suivant, [CLE_HISTORIQUE]: historique };
}

/**
 * The stored markers, then the received ones: a marker of a key already there joins it
 * in its place (`marqueurJoint`), a new key goes at the end; the last 2,000 stay.
 */
export function fusionnerListes(stockes: readonly TombstoneRecu[], recus: readonly TombstoneRecu[]): Tombstone[] {
  const parCle = new Map<string, Tombstone>();
  for (const marqueur of [...stockes, ...recus].map(normaliser)) {
    const cle = cleMarqueur(marqueur.table, marqueur.id);
    const premier = parCle.get(cle);
    parCle.set(cle, premier ? marqueurJoint(premier, marqueur) : marqueur);
  }
  return [...parCle.values()].slice(-MAX_TOMBSTONES);
}

/** The list without the markers these keys (`cleMarqueur`) name. */
export function sansMarqueurs(liste: readonly Tombstone[], cles: ReadonlySet<string>): Tombstone[] {
  return liste.filter((marqueur) => !cles.has(cleMarqueur(marqueur.table, marqueur.id)));
}

/** Records to put into one module table. */
export interface FichesAPoser {
  table: string;
  fiches: FicheModule[];
}

/**
 * Records a restore or the samples put back, against the stored markers `liste`: each
 * one whose marker is there becomes a new version of itself (`estampilleRetour`), and
 * the list loses that marker. A record is never stored beside its own marker: the next
 * package would carry both, and the other computer would delete its copy, then delete
 * this one with its own next package.
 */
export function remettreSurMarqueurs(
  poses: readonly FichesAPoser[],
  liste: readonly Tombstone[],
  maintenant: string,
): { poses: FichesAPoser[]; liste: Tombstone[] } {
  const marquees = new Set(liste.map((marqueur) => cleMarqueur(marqueur.table, marqueur.id)));
  const remises = new Set<string>();
  const remettre = (table: string, fiche: FicheModule) => {
    const cle = cleMarqueur(table, fiche.id);
    if (!marquees.has(cle)) return fiche;
    remises.add(cle);
    return estampilleRetour(fiche, maintenant);
  };
  return {
    poses: poses.map(({ table, fiches }) => ({ table, fiches: fiches.map((fiche) => remettre(table, fiche)) })),
    liste: sansMarqueurs(liste, remises),
  };
}

/** The stored list (empty when the row holds none); read within the caller's transaction when there is one. */
export async function lireTombstones(): Promise<Tombstone[]> {
  const ligne = await baseLocale.meta.get(CLE_TOMBSTONES);
  return Array.isArray(ligne?.valeur) ? (ligne.valeur as Tombstone[]) : [];
}

export function ecrireListeTombstones(liste: Tombstone[]): Promise<string> {
  return baseLocale.meta.put({ cle: CLE_TOMBSTONES, valeur: liste });
}

/** Joins these markers into the stored list (`fusionnerListes`); inside the caller's transaction. */
export async function joindreMarqueurs(marqueurs: readonly Tombstone[]): Promise<void> {
  await ecrireListeTombstones(fusionnerListes(await lireTombstones(), marqueurs));
}

/** Removes the markers of these records, writing the list back only when one was there; inside the caller's transaction. */
export async function retirerMarqueurs(table: string, ids: readonly string[]): Promise<void> {
  const liste = await lireTombstones();
  const restante = sansMarqueurs(liste, new Set(ids.map((id) => cleMarqueur(table, id))));
  if (restante.length !== liste.length) await ecrireListeTombstones(restante);
}
