// What a screen or view gives the shell to be drawn: kept apart from the list of
// plugged screens, which imports every screen that uses these types.
import type { ReactNode } from 'react';
import type { ContexteRacine } from '../etat/contexteRacine';
import type { CleEcran } from '../etat/etatNavigation';

export interface BranchementEcran {
  rendre(contexte: ContexteRacine): ReactNode;
  /** Loads the screen starts when it is opened through `allerEcran` (after the switch). */
  aLOuverture?(contexte: ContexteRacine): void;
}

export type EcransBranches = Partial<Record<CleEcran, BranchementEcran>>;

/** The views shown before the main frame (compact header), and the shell's overlays. */
export interface VuesBranchees {
  rejoindreEquipe?(contexte: ContexteRacine): ReactNode;
  assistantInitialisation?(contexte: ContexteRacine): ReactNode;
  deverrouillage?(contexte: ContexteRacine): ReactNode;
  /** Banners above the frame, in order: join requests, collaborator status. */
  banniereDemandes?(contexte: ContexteRacine): ReactNode;
  banniereCollaborateur?(contexte: ContexteRacine): ReactNode;
  /** Overlays after the layout: conflicts, the shell's A4 viewer, the backup dialog. */
  modaleConflits?(contexte: ContexteRacine): ReactNode;
  visualiseurDocument?(contexte: ContexteRacine): ReactNode;
  modaleSauvegarde?(contexte: ContexteRacine): ReactNode;
}
