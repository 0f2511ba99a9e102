// What a screen or view gives the shell to be drawn: kept apart from the table of
// screens, which imports every screen that uses these types.
import type { ReactNode } from 'react';
import type { CleEcran } from '../etat/etatNavigation';
import type { ContexteRacine } from '../etat/contexteRacine';

/** A view drawn from the root's context: a screen's body, a banner, a dialog. */
export type VueRacine = (contexte: ContexteRacine) => ReactNode;

export interface BranchementEcran {
  rendre: VueRacine;
  /** Loads the screen starts when it is opened through `allerEcran` (after the switch). */
  aLOuverture?(contexte: ContexteRacine): void;
  /** Fetches the screen's code ahead, for a screen that loads on first use. */
  precharger?(): Promise<void>;
}

/** Every screen of the frame by its key; the reserved key has none. */
export type EcransBranches = Readonly<Record<Exclude<CleEcran, 'contrats'>, BranchementEcran> & { contrats: null }>;
