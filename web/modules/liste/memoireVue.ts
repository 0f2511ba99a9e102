// Each module list's search, filter, sort and scroll position, remembered in memory for
// the life of the page so that a module opens again as it was left. Nothing is stored.
import type { DescripteurModule } from '../../foundation/modules/types';
import type { EtatVueModule } from '../types';
import { TOUS_STATUTS } from './recherche';

const etatsParModule = new Map<string, EtatVueModule>();

/** Keeps a copy: no caller shares an object with the memory. */
export function memoriserEtatModule(moduleId: string, etat: EtatVueModule): void {
  etatsParModule.set(moduleId, { ...etat });
}

export function lireEtatModule(moduleId: string): EtatVueModule | undefined {
  const etat = etatsParModule.get(moduleId);
  return etat ? { ...etat } : undefined;
}

/** Forgets every module's view; for tests, as a reload of the page would. */
export function oublierEtatsModules(): void {
  etatsParModule.clear();
}

/** The list's view when a module opens: what was remembered, else the module's default sort. */
export function etatVueInitial(module: DescripteurModule, memorise?: EtatVueModule): EtatVueModule {
  return {
    recherche: memorise?.recherche ?? '',
    filtreStatut: memorise?.filtreStatut ?? TOUS_STATUTS,
    triColonne: memorise?.triColonne ?? module.triDefaut?.colonne ?? '',
    triSens: memorise?.triSens ?? module.triDefaut?.sens ?? 'desc',
    scrollY: memorise?.scrollY ?? 0,
  };
}
