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
import { identifiantCourtAppareil } from '../tableau/identifiantAppareil';
import { TableauDeBord } from '../tableau/TableauDeBord';
import { EcranDeverrouillage } from '../verrou/EcranDeverrouillage';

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

// Opens a screen only once it is plugged in; otherwise the button that would lead there is not offered.
const ouvrirSiBranche = (contexte: ContexteRacine, ecran: CleEcran) =>
  contexte.ecranDisponible(ecran) ? () => contexte.allerEcran(ecran) : undefined;

export const ecransBranches: EcransBranches = {
  accueil: {
    rendre: (ctx) =>
      ctx.etat.utilisateurCourant ? (
        <TableauDeBord
          structure={ctx.etat.structureCourante}
          utilisateur={ctx.etat.utilisateurCourant}
          modeCollaborateur={ctx.etat.modeCollaborateur}
          enLigne={ctx.etat.enLigne}
          comptesParModule={ctx.etat.comptesParModule}
          versionAccueil={ctx.etat.versionAccueil}
          identifiantAppareil={ctx.etat.modeCollaborateur ? null : identifiantCourtAppareil()}
          onVersionAcquittee={() => ctx.mettreAJour({ versionAccueil: null })}
          onExemplesCharges={ctx.compterFiches}
          ouvrirModule={ctx.ouvrirModule}
          onOuvrirMisesAJour={ouvrirSiBranche(ctx, 'mises_a_jour')}
          onOuvrirGuide={ouvrirSiBranche(ctx, 'aide')}
          onOuvrirSynthese={ctx.operations.ouvrirRapportSynthese as (() => void) | undefined}
        />
      ) : null,
  },
  apropos: {
    rendre: (ctx) => <EcranAPropos onOuvrirMisesAJour={ctx.etat.modeCollaborateur ? undefined : ouvrirSiBranche(ctx, 'mises_a_jour')} />,
  },
};

export const vuesBranchees: VuesBranchees = {
  assistantInitialisation: (ctx) =>
    ctx.operations.creerProprietaire ? (
      <AssistantInitialisation onTerminer={ctx.operations.creerProprietaire} onRejoindreEquipe={ctx.operations.passerModeCollaborateur} />
    ) : null,
  deverrouillage: (ctx) => (
    <EcranDeverrouillage
      comptes={ctx.etat.comptesLocaux}
      raisonVerrouillage={ctx.etat.raisonVerrouillage}
      onConnecte={ctx.onConnecte}
      onRejoindreEquipe={ctx.operations.passerModeCollaborateur}
      erreurComptes={ctx.etat.erreurLectureComptes}
      onRelireComptes={ctx.operations.relireComptes}
    />
  ),
};
