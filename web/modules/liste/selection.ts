// The ticked records: ids in the order they were ticked, kept across searches and
// filters, so a selection may hold records the list no longer shows.
import type { FicheDonnee } from '../../foundation/store/fiches';

export function idFiche(fiche: FicheDonnee): string {
  return String(fiche.id);
}

/** A row's box: adds the id, or removes it when it is there. */
export function basculerSelection(selection: readonly string[], id: string): string[] {
  return selection.includes(id) ? selection.filter((autre) => autre !== id) : [...selection, id];
}

/** The select-all box is ticked when the counts match and something is visible. */
export function toutEstSelectionne(selection: readonly string[], visibles: readonly FicheDonnee[]): boolean {
  return visibles.length > 0 && selection.length === visibles.length;
}

/** The select-all box changed: empty the selection when the counts match, else take every visible id. */
export function basculerToutSelectionner(selection: readonly string[], visibles: readonly FicheDonnee[]): string[] {
  return selection.length === visibles.length ? [] : visibles.map(idFiche);
}

/** The selection after a deletion: the deleted ids leave it. */
export function retirerDeSelection(selection: readonly string[], supprimes: readonly string[]): string[] {
  return selection.filter((id) => !supprimes.includes(id));
}

/**
 * The selection after a reload: ids whose record is gone (a collaborator's snapshot, a
 * delete elsewhere) leave it, so every count built on it stays true.
 */
export function garderSelectionExistante(selection: readonly string[], fiches: readonly FicheDonnee[]): string[] {
  const presents = new Set(fiches.map(idFiche));
  const gardee = selection.filter((id) => presents.has(id));
  return gardee.length === selection.length ? (selection as string[]) : gardee;
}
