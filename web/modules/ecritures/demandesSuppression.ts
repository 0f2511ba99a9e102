// The deletion waiting for confirmation: the ids to delete and the words naming them.
import type { FicheDonnee } from '../../foundation/store/fiches';

export interface SuppressionEnAttente {
  ids: string[];
  libelle: string;
}

/**
 * The selection bar's request: every selected id, shown or not. The words say how many
 * of them the search or the filter hides, so nobody deletes unseen records unawares.
 */
export function demandeSuppressionSelection(
  selection: readonly string[],
  visibles: readonly FicheDonnee[],
): SuppressionEnAttente {
  const montres = new Set(visibles.map((fiche) => String(fiche.id)));
  const caches = selection.filter((id) => !montres.has(id)).length;
  let libelle = `${selection.length} élément(s) sélectionné(s)`;
  if (caches > 0) libelle += `, dont ${caches} masqué(s) par la recherche ou le filtre`;
  return { ids: [...selection], libelle };
}

/** The record sheet's request. */
export function demandeSuppressionFiche(fiche: FicheDonnee, objetCentral: string): SuppressionEnAttente {
  return { ids: [String(fiche.id)], libelle: `cette fiche (${objetCentral})` };
}

