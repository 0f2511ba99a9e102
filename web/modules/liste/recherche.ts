// Which records the search box and the status filter keep. A search looks through every
// value of a record, envelope included, with accents and case set aside.
import { champStatut } from '../../foundation/modules/fiche';
import type { DescripteurModule } from '../../foundation/modules/types';
import type { FicheDonnee } from '../../foundation/store/fiches';

/** The status filter's value that keeps every record. */
export const TOUS_STATUTS = 'TOUS';

const MARQUES_COMBINANTES = /[\u0300-\u036f]/g;

function sansAccents(texte: string): string {
  return texte.normalize('NFD').replace(MARQUES_COMBINANTES, '').toLowerCase();
}

/** The search text as it is compared: accents removed, lower case, trimmed. */
export function normaliserRecherche(texte: string): string {
  return sansAccents(texte).trim();
}

function texteValeur(valeur: unknown): string {
  return valeur === undefined || valeur === null ? '' : String(valeur);
}

/** Every value of the record as one text; numbers keep their plain form (980000). */
export function texteRecherchable(fiche: FicheDonnee): string {
  return sansAccents(Object.values(fiche).map(texteValeur).join(' '));
}

/**
 * The records kept by the search and the status filter, in their order. The haystacks
 * are built once per record list so that each key typed only compares texts.
 */
export function filtrerFiches<F extends FicheDonnee>(
  module: DescripteurModule,
  fiches: readonly F[],
  recherche: string,
  filtreStatut: string,
  index: ReadonlyMap<F, string> = new Map(),
): F[] {
  const cle = normaliserRecherche(recherche);
  const statut = champStatut(module);
  return fiches.filter((fiche) => {
    if (statut && filtreStatut !== TOUS_STATUTS && texteValeur(fiche[statut.cle]) !== filtreStatut) return false;
    if (cle === '') return true;
    return (index.get(fiche) ?? texteRecherchable(fiche)).includes(cle);
  });
}

/** The haystack of each record, for `filtrerFiches`. */
export function indexerRecherche<F extends FicheDonnee>(fiches: readonly F[]): Map<F, string> {
  return new Map(fiches.map((fiche) => [fiche, texteRecherchable(fiche)]));
}
