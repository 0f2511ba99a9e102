// Where each screen plugs into the shell. A screen appears in the frame, and
// in the menus, once it has an entry here: add `cle: { rendre: (ctx) => <Ecran
// ...props from ctx />, aLOuverture?: (ctx) => loads }` with the props the
// screen takes, read from the root's context. Until then the screen is not
// drawn nor offered.
import type { ReactNode } from 'react';
import type { CleEcran } from '../navigation/registreEcrans';
import type { ContexteRacine } from '../racine/contexteRacine';
import { ecranJournal, ecranMisesAJour, ecranParametres, modaleSauvegarde } from './branchementsAdministration';
import { ecranAccueil, ecranAPropos, vueAssistantInitialisation, vueDeverrouillage } from './branchementsAccueil';
import { ecranAide } from './brancheAide';
import { EcranModuleDeLaRacine } from './brancheModule';
import { visualiseurDocumentRacine } from '../documents/VisualiseurDocumentShell';
import { ecranFormation } from './branchementFormation';
import { modaleConflits } from '../synchro/branchementsSynchro';
import { vueBanniereCollaborateur, vueRejoindreEquipe } from './branchementsCollaborateur';
import { banniereDemandes, ecranEquipe } from './branchementsEquipe';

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

export const ecransBranches: EcransBranches = {
  accueil: ecranAccueil,
  module: { rendre: (contexte) => <EcranModuleDeLaRacine contexte={contexte} /> },
  journal: ecranJournal,
  equipe: ecranEquipe,
  parametres: ecranParametres,
  mises_a_jour: ecranMisesAJour,
  formation: ecranFormation,
  aide: ecranAide,
  apropos: ecranAPropos,
};

export const vuesBranchees: VuesBranchees = {
  rejoindreEquipe: vueRejoindreEquipe,
  banniereCollaborateur: vueBanniereCollaborateur,
  assistantInitialisation: vueAssistantInitialisation,
  deverrouillage: vueDeverrouillage,
  banniereDemandes,
  modaleSauvegarde,
  modaleConflits,
  visualiseurDocument: visualiseurDocumentRacine,
};
