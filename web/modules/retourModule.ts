// What one Back gesture closes in the module screen: the first open layer in this order.
import type { VueModule } from './types';

export interface CouchesOuvertes {
  feuilleActions: boolean;
  questionSortie: boolean;
  outils: boolean;
  suppression: boolean;
  apercu: boolean;
  vue: VueModule;
}

export type CoucheFermee = 'feuilleActions' | 'questionSortie' | 'outils' | 'suppression' | 'apercu' | 'vue';

/** The layer to close, or none: then the shell goes back in its own navigation. */
export function coucheAFermer(couches: CouchesOuvertes): CoucheFermee | undefined {
  const ordre: readonly Exclude<CoucheFermee, 'vue'>[] = ['feuilleActions', 'questionSortie', 'outils', 'suppression', 'apercu'];
  const ouverte = ordre.find((couche) => couches[couche]);
  if (ouverte) return ouverte;
  return couches.vue !== 'liste' ? 'vue' : undefined;
}
