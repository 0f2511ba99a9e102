// The frame's screens as the root mounts them, and the banner and dialogs that
// load with their screens. Only the views a start-up can open on (dashboard,
// wizard, lock, join screen) come with the page; every other screen, the team
// and the documents' views load on first use.
import type { EcransBranches, VueRacine } from './branchement';
import { ecranAccueil, ecranAPropos } from './branchementsAccueil';
import { ecranDiffere, vueDifferee } from './vueDifferee';

const administration = () => import('./branchementsAdministration');
const equipe = () => import('./branchementsEquipe');

export const ecransBranches: EcransBranches = {
  accueil: ecranAccueil,
  module: ecranDiffere(async () => {
    const { EcranModuleDeLaRacine } = await import('./brancheModule');
    return { rendre: (contexte) => <EcranModuleDeLaRacine contexte={contexte} /> };
  }),
  // Reserved: no screen is built for it, and nothing opens it.
  contrats: null,
  journal: ecranDiffere(async () => (await administration()).ecranJournal),
  equipe: ecranDiffere(async () => (await equipe()).ecranEquipe),
  parametres: ecranDiffere(async () => (await administration()).ecranParametres),
  mises_a_jour: ecranDiffere(async () => (await administration()).ecranMisesAJour),
  formation: ecranDiffere(async () => (await import('./branchementFormation')).ecranFormation),
  aide: ecranDiffere(async () => (await import('./brancheAide')).ecranAide),
  apropos: ecranAPropos,
};

/** The owner's join-request banner, above the frame. */
export const vueBanniereDemandes: VueRacine = vueDifferee(
  async () => (await equipe()).banniereDemandes,
  (contexte) => contexte.demandesAdhesion.length > 0,
);

/** The encrypted-backup dialog. */
export const vueModaleSauvegarde: VueRacine = vueDifferee(
  async () => (await administration()).modaleSauvegarde,
  (contexte) => Boolean(contexte.etat.etatModaleSauvegarde),
);

/** The shell's A4 viewer. */
export const vueVisualiseurDocument: VueRacine = vueDifferee(
  async () => (await import('../documents/VisualiseurDocumentShell')).visualiseurDocumentRacine,
  (contexte) => Boolean(contexte.etat.demandeDocument),
);
