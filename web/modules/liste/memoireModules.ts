// What each module list remembers between visits (search, filter, sort,
// scroll), in memory for the life of the page. Values go in and come out as
// copies, so no caller shares an object with the map.

export interface EtatVueModule {
  recherche: string;
  /** "TOUS" means every status. */
  filtreStatut: string;
  triColonne: string;
  triSens: 'asc' | 'desc';
  scrollY: number;
}

const memoire = new Map<string, EtatVueModule>();

export function memoriserEtatModule(moduleId: string, etat: EtatVueModule): void {
  memoire.set(moduleId, { ...etat });
}

export function lireEtatModule(moduleId: string): EtatVueModule | undefined {
  const etat = memoire.get(moduleId);
  return etat ? { ...etat } : undefined;
}
