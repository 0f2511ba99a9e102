// The records a module screen lists: the collaborator's received copy outside training,
// else the page's own store, kept to the records of the current mode, newest first.
import type { FicheModule } from '../../foundation/modules/types';
import { lireFichesTable } from '../../foundation/store/fichesBrutes';
import type { FicheDonnee } from '../../foundation/store/fiches';

function modifieLe(fiche: FicheDonnee): string {
  return typeof fiche.modifie_le === 'string' ? fiche.modifie_le : fiche.modifie_le == null ? '' : String(fiche.modifie_le);
}

/** Newest `modifie_le` first; a record without one counts as the empty text and comes last. */
export function ordonnerRecentes<F extends FicheDonnee>(fiches: readonly F[]): F[] {
  return [...fiches].sort((a, b) => {
    const ma = modifieLe(a);
    const mb = modifieLe(b);
    return ma < mb ? 1 : ma > mb ? -1 : 0;
  });
}

/** A training record is one whose flag reads true; absent counts false. */
function estFormation(fiche: FicheDonnee): boolean {
  return fiche.est_formation === true;
}

/** A collaborator's list: the received table (absent = empty) without training records. */
export function fichesRecues(
  tablesExternes: Readonly<Record<string, readonly FicheDonnee[]>>,
  table: string,
): FicheModule[] {
  const recues = tablesExternes[table];
  const liste = Array.isArray(recues) ? recues : [];
  return ordonnerRecentes(liste.filter((fiche) => !estFormation(fiche)) as FicheModule[]);
}

/** The store's records of the table whose training flag matches the mode. */
export async function fichesStockees(table: string, modeFormation: boolean): Promise<FicheModule[]> {
  const toutes = await lireFichesTable(table);
  return ordonnerRecentes(toutes.filter((fiche) => estFormation(fiche) === modeFormation));
}
