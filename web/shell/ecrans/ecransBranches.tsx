// The frame's screens as the root mounts them, and the banner and dialogs that
// load with their screens. Only the views a start-up can open on (dashboard,
// wizard, lock, join screen) come with the page; every other screen, the team
// and the documents' views load on first use.
import { prechargerMoteurPdf } from '../../documents';
import type { EcransBranches } from './branchement';
import { ecranAccueil, ecranAPropos } from './branchementsAccueil';
import { ecranDiffere, surcoucheDifferee, type Prechargeable } from './vueDifferee';

const administration = () => import('./branchementsAdministration');
const equipe = () => import('./branchementsEquipe');
const ecranModule = ecranDiffere(async () => {
  const { EcranModuleDeLaRacine } = await import('./brancheModule');
  return { rendre: (contexte) => <EcranModuleDeLaRacine contexte={contexte} /> };
});

export const ecransBranches: EcransBranches = {
  accueil: ecranAccueil,
  module: ecranModule,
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

/** The owner's join-request banner, above the frame: it shows again while requests wait. */
export const vueBanniereDemandes = surcoucheDifferee(async () => (await equipe()).banniereDemandes, {
  montree: (contexte) => contexte.demandesAdhesion.length > 0,
  echec: "Les demandes pour rejoindre l'équipe n'ont pas pu s'afficher",
});

/** The encrypted-backup dialog. */
export const vueModaleSauvegarde = surcoucheDifferee(async () => (await administration()).modaleSauvegarde, {
  montree: (contexte) => Boolean(contexte.etat.etatModaleSauvegarde),
  fermer: (contexte) => contexte.mettreAJour({ etatModaleSauvegarde: null }),
  echec: "La fenêtre de sauvegarde n'a pas pu s'ouvrir",
});

/** The shell's A4 viewer. */
export const vueVisualiseurDocument = surcoucheDifferee(
  async () => (await import('../documents/VisualiseurDocumentShell')).visualiseurDocumentRacine,
  {
    montree: (contexte) => Boolean(contexte.etat.demandeDocument),
    fermer: (contexte) => contexte.mettreAJour({ demandeDocument: null }),
    echec: "Le document n'a pas pu s'ouvrir",
  },
);

/** Everything loaded on first use, PDF engine included, in the order a user is likely to need it. */
const differes: Prechargeable[] = [
  ecranModule,
  vueVisualiseurDocument,
  { precharger: prechargerMoteurPdf },
  ...Object.values(ecransBranches).flatMap((ecran) =>
    ecran?.precharger && ecran !== ecranModule ? [{ precharger: ecran.precharger }] : [],
  ),
  vueModaleSauvegarde,
  vueBanniereDemandes,
];

/**
 * Fetches ahead, one after the other between the page's other work, the code of
 * every screen and overlay, so that a page whose files come over the network keeps
 * working once that network is gone. A failed fetch is left for the view to retry.
 */
export async function prechargerDifferes(attendreRepos: () => Promise<void>): Promise<void> {
  for (const differe of differes) {
    await attendreRepos();
    await differe.precharger().catch(() => undefined);
  }
}
