// The conflicts waiting for the user's choice, kept where a reload finds them: a
// conflict's local side may exist nowhere else (the owner's edit that met a newer
// version, a phone's refused write), so putting it off must not drop it. Each is
// kept with both sides as the dialog shows them. On the owner's computer the list
// is a row of the store; a phone keeps its own beside its offline queue.
import { baseLocale } from '../store/base';
import { ecrireMeta, lireMeta } from '../store/meta';
import { estListeTextes, estObjet } from '../store/types';
import type { ConflitSynchronisation } from './fusion';

export const CLE_CONFLITS_EN_ATTENTE = 'conflits_en_attente';

function estConflit(valeur: unknown): valeur is ConflitSynchronisation {
  if (!estObjet(valeur) || typeof valeur.table !== 'string') return false;
  if (valeur.supprimee !== undefined && valeur.supprimee !== 'local' && valeur.supprimee !== 'distant') return false;
  if (valeur.operations !== undefined && !estListeTextes(valeur.operations)) return false;
  return estObjet(valeur.local) && estObjet(valeur.distant) && (valeur.source === 'paquet' || valeur.source === 'wifi');
}

/** A kept list as read back; an entry of another shape is left out. */
export function conflitsLus(valeur: unknown): ConflitSynchronisation[] {
  return Array.isArray(valeur) ? valeur.filter(estConflit) : [];
}

const texte = (valeur: unknown) => JSON.stringify(valeur);

/** The same conflict: same record, source, both sides and what is deleted of them, read back or not. */
export function memeConflit(a: ConflitSynchronisation, b: ConflitSynchronisation): boolean {
  return (
    a.table === b.table &&
    String(a.id) === String(b.id) &&
    a.source === b.source &&
    a.supprimee === b.supprimee &&
    texte(a.local) === texte(b.local) &&
    texte(a.distant) === texte(b.distant)
  );
}

/** The list with the new conflicts at its end; one it holds already is not added twice. */
export function avecConflits(liste: readonly ConflitSynchronisation[], ajouts: readonly ConflitSynchronisation[]): ConflitSynchronisation[] {
  const resultat = [...liste];
  for (const ajout of ajouts) if (!resultat.some((conflit) => memeConflit(conflit, ajout))) resultat.push(ajout);
  return resultat;
}

/** The list without the first entry that is `conflit`, or with `remplacant` in its place. */
export function sansConflit(
  liste: readonly ConflitSynchronisation[],
  conflit: ConflitSynchronisation,
  remplacant?: ConflitSynchronisation,
): ConflitSynchronisation[] {
  const rang = liste.findIndex((enAttente) => memeConflit(enAttente, conflit));
  if (rang < 0) return [...liste];
  return [...liste.slice(0, rang), ...(remplacant ? [remplacant] : []), ...liste.slice(rang + 1)];
}

export async function lireConflitsEnAttente(): Promise<ConflitSynchronisation[]> {
  return conflitsLus(await lireMeta(CLE_CONFLITS_EN_ATTENTE));
}

/** Replaces the stored list; inside the caller's transaction, part of it. */
export async function ecrireConflitsEnAttente(liste: readonly ConflitSynchronisation[]): Promise<void> {
  if (liste.length > 0) await ecrireMeta(CLE_CONFLITS_EN_ATTENTE, liste);
  else await baseLocale.meta.delete(CLE_CONFLITS_EN_ATTENTE);
}

/** Changes the stored list in one transaction, so two changes never undo each other. */
export async function changerConflitsEnAttente(
  changer: (liste: ConflitSynchronisation[]) => ConflitSynchronisation[],
): Promise<void> {
  await baseLocale.transaction('rw', ['meta'], async () => {
    await ecrireConflitsEnAttente(changer(await lireConflitsEnAttente()));
  });
}
