// The owner's first screens as the root mounts them: the setup wizard and the
// PIN lock before the frame, the dashboard and the about screen inside it.
import type { ReactNode } from 'react';
import { EcranAPropos } from '../apropos/EcranAPropos';
import { AssistantInitialisation } from '../assistant/AssistantInitialisation';
import type { ContexteRacine } from '../etat/contexteRacine';
import { identifiantCourtAppareil } from '../tableau/identifiantAppareil';
import { TableauDeBord } from '../tableau/TableauDeBord';
import { EcranDeverrouillage } from '../verrou/EcranDeverrouillage';
import type { BranchementEcran } from './branchement';

/** The updates screen belongs to the owner's computer. */
export const ouvrirMisesAJourDuPatron = (contexte: ContexteRacine) =>
  contexte.etat.modeCollaborateur ? undefined : () => contexte.allerEcran('mises_a_jour');

export const ecranAccueil: BranchementEcran = {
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
        onOuvrirMisesAJour={() => ctx.allerEcran('mises_a_jour')}
        onOuvrirGuide={() => ctx.allerEcran('aide')}
        onOuvrirSynthese={ctx.operations.ouvrirRapportSynthese}
      />
    ) : null,
};

export const ecranAPropos: BranchementEcran = {
  rendre: (ctx) => <EcranAPropos onOuvrirMisesAJour={ouvrirMisesAJourDuPatron(ctx)} />,
};

export function vueAssistantInitialisation(ctx: ContexteRacine): ReactNode {
  const { creerProprietaire, passerModeCollaborateur } = ctx.operations;
  return <AssistantInitialisation onTerminer={creerProprietaire} onRejoindreEquipe={passerModeCollaborateur} />;
}

export function vueDeverrouillage(ctx: ContexteRacine): ReactNode {
  return (
    <EcranDeverrouillage
      comptes={ctx.etat.comptesLocaux}
      raisonVerrouillage={ctx.etat.raisonVerrouillage}
      onConnecte={ctx.onConnecte}
      onRejoindreEquipe={ctx.operations.passerModeCollaborateur}
      erreurComptes={ctx.etat.erreurLectureComptes}
      onRelireComptes={ctx.operations.relireComptes}
    />
  );
}
