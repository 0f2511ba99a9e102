// The navigation stack that Back unwinds: small copied entries, the newest
// last, bounded so a long session never grows it without end.
import type { CleEcran, EntreeNavigation } from '../etat/etatNavigation';

export const TAILLE_MAX_PILE = 40;

const ACCUEIL: EntreeNavigation = { ecran: 'accueil' };

export function memeEntreeNavigation(a: EntreeNavigation, b: EntreeNavigation): boolean {
  return (
    a.ecran === b.ecran &&
    (a.moduleId ?? '') === (b.moduleId ?? '') &&
    (a.sousRubrique ?? '') === (b.sousRubrique ?? '')
  );
}

/** The stack after leaving `courant` for `destination`; the same stack when both are one entry. */
export function empilerNavigation(
  pile: readonly EntreeNavigation[],
  courant: EntreeNavigation,
  destination: EntreeNavigation,
  max: number = TAILLE_MAX_PILE,
): readonly EntreeNavigation[] {
  if (memeEntreeNavigation(courant, destination)) return pile;
  const suivante = [...pile, { ...courant }];
  return suivante.length > max ? suivante.slice(suivante.length - max) : suivante;
}

export interface Depilement {
  precedent: EntreeNavigation | null;
  nouvellePile: EntreeNavigation[];
}

/** Where Back leads from `courant`: the last entry, else the entry's own screen, else the dashboard. */
export function depilerNavigation(pile: readonly EntreeNavigation[], courant: EntreeNavigation): Depilement {
  if (pile.length > 0) return { precedent: { ...pile[pile.length - 1] }, nouvellePile: pile.slice(0, -1) };
  if (courant.sousRubrique) {
    const precedent: EntreeNavigation = { ecran: courant.ecran };
    if (courant.moduleId !== undefined) precedent.moduleId = courant.moduleId;
    return { precedent, nouvellePile: [] };
  }
  if (courant.ecran !== 'accueil') return { precedent: { ...ACCUEIL }, nouvellePile: [] };
  return { precedent: null, nouvellePile: [] };
}

/** The current entry, derived from the shown screen and module. */
export function entreeCourante(ecran: CleEcran, moduleId: string): EntreeNavigation {
  return ecran === 'module' ? { ecran, moduleId } : { ecran };
}
