// Where the user is: the screen keys, the current screen and module view, and the
// stack Back unwinds.
import { modulesMetier } from '../../foundation/modules/catalogue';
import type { VueModule } from '../../modules/types';

export type CleEcran =
  | 'accueil'
  | 'module'
  | 'contrats'
  | 'parametres'
  | 'mises_a_jour'
  | 'equipe'
  | 'journal'
  | 'formation'
  | 'aide'
  | 'apropos';

export interface EntreeNavigation {
  ecran: CleEcran;
  moduleId?: string;
  sousRubrique?: string;
}

export interface EtatNavigation {
  ecranCourant: CleEcran;
  moduleCourant: string;
  pileNavigation: readonly EntreeNavigation[];
  formulaireModifie: boolean;
  vueModule: VueModule;
  /** The move held back by the unsaved-form question, run if the user leaves. */
  navigationEnAttente: (() => void) | null;
}

export function etatNavigationInitial(): EtatNavigation {
  return {
    ecranCourant: 'accueil',
    moduleCourant: modulesMetier[0].id,
    pileNavigation: [],
    formulaireModifie: false,
    vueModule: 'liste',
    navigationEnAttente: null,
  };
}
