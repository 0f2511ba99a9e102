// The count line under the module's title.
import type { FicheDonnee } from '../../foundation/store/fiches';

export function texteLigneCompte(visibles: readonly FicheDonnee[], peutEcrire: boolean): string {
  const nombre = visibles.length;
  let texte = `${nombre} ${nombre > 1 ? 'éléments' : 'élément'}`;
  if (nombre > 0 && visibles.every((fiche) => fiche.est_exemple === true)) texte += ' (exemples)';
  if (!peutEcrire) texte += ' · Lecture seule';
  return texte;
}
