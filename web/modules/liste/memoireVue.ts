// The list's view when a module opens: what the list memory kept of the last visit,
// else the module's default sort.
import type { DescripteurModule } from '../../foundation/modules/types';
import type { EtatVueModule } from './memoireModules';
import { TOUS_STATUTS } from './recherche';

export function etatVueInitial(module: DescripteurModule, memorise?: EtatVueModule): EtatVueModule {
  return {
    recherche: memorise?.recherche ?? '',
    filtreStatut: memorise?.filtreStatut ?? TOUS_STATUTS,
    triColonne: memorise?.triColonne ?? module.triDefaut?.colonne ?? '',
    triSens: memorise?.triSens ?? module.triDefaut?.sens ?? 'desc',
    scrollY: memorise?.scrollY ?? 0,
  };
}
