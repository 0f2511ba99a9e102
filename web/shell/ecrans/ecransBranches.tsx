// Where each screen plugs into the shell. A screen appears in the frame, and
// in the menus, once it has an entry here: add `cle: { rendre: (ctx) => <Ecran
// ...props from ctx />, aLOuverture?: (ctx) => loads }` with the props its
// Part lists, taken from the root's context. Until then the screen is not
// drawn nor offered.
import type { ReactNode } from 'react';
import { EcranAPropos } from '../apropos/EcranAPropos';
import { AssistantInitialisation } from '../assistant/AssistantInitialisation';
import type { CleEcran } from '../navigation/registreEcrans';
import type { ContexteRacine } from '../racine/contexteRacine';
import { estCleEcran } from '../navigation/registreEcrans';
import { creerProprietaire } from '../racine/creerProprietaire';
import { identifiantCourtAppareil } from '../tableau/identifiantAppareil';
import { TableauDeBord } from '../tableau/TableauDeBord';
import { EcranDeverrouillage } from '../verrou/EcranDeverrouillage';
import { ecranJournal, ecranMisesAJour, ecranParametres, modaleSauvegarde } from './branchementsAdministration';
import { EcranModuleDeLaRacine } from './brancheModule';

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

/** The updates screen, offered on the owner's computer only. */
const ouvrirMisesAJour = (ctx: ContexteRacine) =>
  ctx.etat.modeCollaborateur || !ctx.ecranDisponible('mises_a_jour') ? undefined : () => ctx.allerEcran('mises_a_jour');

export const ecransBranches: EcransBranches = {
  accueil: {
    rendre: (ctx) => (
      <TableauDeBord
        structure={ctx.etat.structureCourante}
        utilisateur={ctx.etat.utilisateurCourant!}
        modeCollaborateur={ctx.etat.modeCollaborateur}
        enLigne={ctx.etat.enLigne}
        comptesParModule={ctx.etat.comptesParModule}
        versionAccueil={ctx.etat.versionAccueil}
        identifiantAppareil={identifiantCourtAppareil()}
        onVersionAcquittee={() => ctx.mettreAJour({ versionAccueil: null })}
        onExemplesCharges={ctx.compterFiches}
        ouvrirModule={ctx.ouvrirModule}
        allerEcran={(ecran) => estCleEcran(ecran) && ctx.allerEcran(ecran)}
        onOuvrirSynthese={() => ctx.operations.ouvrirRapportSynthese?.()}
      />
    ),
  },
  module: { rendre: (contexte) => <EcranModuleDeLaRacine contexte={contexte} /> },
  journal: ecranJournal,
  parametres: ecranParametres,
  mises_a_jour: ecranMisesAJour,
  apropos: { rendre: (ctx) => <EcranAPropos onOuvrirMisesAJour={ouvrirMisesAJour(ctx)} /> },
};

export const vuesBranchees: VuesBranchees = {
  assistantInitialisation: (ctx) => (
    <AssistantInitialisation
      onTerminer={(identifiant, pin, structure) => creerProprietaire(ctx, identifiant, pin, structure)}
      onRejoindreEquipe={ctx.operations.passerModeCollaborateur}
    />
  ),
  deverrouillage: (ctx) => (
    <EcranDeverrouillage
      comptes={ctx.etat.comptesLocaux}
      raisonVerrouillage={ctx.etat.raisonVerrouillage}
      onConnecte={ctx.onConnecte}
      onRejoindreEquipe={ctx.operations.passerModeCollaborateur}
    />
  ),
  modaleSauvegarde,
};
