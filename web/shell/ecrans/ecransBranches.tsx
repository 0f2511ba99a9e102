// Where each screen plugs into the shell. A screen appears in the frame, and
// in the menus, once it has an entry here: add `cle: { rendre: (ctx) => <Ecran
// ...props from ctx />, aLOuverture?: (ctx) => loads }` with the props the
// screen takes, read from the root's context. Until then the screen is not
// drawn nor offered.
import type { EcransBranches, VuesBranchees } from './branchement';
import { ecranAccueil, ecranAPropos, vueAssistantInitialisation, vueDeverrouillage } from './branchementsAccueil';
import { vueBanniereCollaborateur, vueRejoindreEquipe } from './branchementsCollaborateur';
import { ecranDiffere, vueDifferee } from './vueDifferee';

// Only the views a start-up can open on (dashboard, wizard, lock, join screen) come with
// the page; every other screen, the team and the documents' views load on first use.
const administration = () => import('./branchementsAdministration');
const equipe = () => import('./branchementsEquipe');

export const ecransBranches: EcransBranches = {
  accueil: ecranAccueil,
  module: ecranDiffere(async () => {
    const { EcranModuleDeLaRacine } = await import('./brancheModule');
    return { rendre: (contexte) => <EcranModuleDeLaRacine contexte={contexte} /> };
  }),
  journal: ecranDiffere(async () => (await administration()).ecranJournal),
  equipe: ecranDiffere(async () => (await equipe()).ecranEquipe),
  parametres: ecranDiffere(async () => (await administration()).ecranParametres),
  mises_a_jour: ecranDiffere(async () => (await administration()).ecranMisesAJour),
  formation: ecranDiffere(async () => (await import('./branchementFormation')).ecranFormation),
  aide: ecranDiffere(async () => (await import('./brancheAide')).ecranAide),
  apropos: ecranAPropos,
};

export const vuesBranchees: VuesBranchees = {
  rejoindreEquipe: vueRejoindreEquipe,
  banniereCollaborateur: vueBanniereCollaborateur,
  assistantInitialisation: vueAssistantInitialisation,
  deverrouillage: vueDeverrouillage,
  banniereDemandes: vueDifferee(
    async () => (await equipe()).banniereDemandes!,
    (contexte) => contexte.demandesAdhesion.length > 0,
  ),
  modaleSauvegarde: vueDifferee(
    async () => (await administration()).modaleSauvegarde!,
    (contexte) => Boolean(contexte.etat.etatModaleSauvegarde),
  ),
  modaleConflits: vueDifferee(
    async () => (await import('../synchro/branchementsSynchro')).modaleConflits,
    (contexte) => contexte.etat.conflitsSync.length > 0,
  ),
  visualiseurDocument: vueDifferee(
    async () => (await import('../documents/VisualiseurDocumentShell')).visualiseurDocumentRacine,
    (contexte) => Boolean(contexte.etat.demandeDocument),
  ),
};
