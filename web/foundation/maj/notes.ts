import { configApplication } from '../configuration/configApplication';
import { slugApplication } from './verification';

export type CategorieChangement = 'Nouveautés' | 'Améliorations' | 'Corrections';

export interface EntreeNotesVersion {
  version: string;
  date: string;
  resume: string;
  changements: { categorie: CategorieChangement; texte: string }[];
}

export interface ResumeNotesVersion {
  application: string;
  slug: string;
  derniere_version: string;
  date_publication: string;
  garantie: string;
  versions: EntreeNotesVersion[];
}

const ESPACES =
  "Parcelles, Hectares & Cycles de Cultures, Travaux Champêtres & Main-d'Œuvre, Intrants, Semences & Outillage du Hangar, Récoltes Vivrières & Cultures de Rente, Ventes Bord Champ, Grossistes & Trésorerie";

export const notesVersionIntegrees: readonly EntreeNotesVersion[] = [
  {
    version: '2.2.0',
    date: '02/12/2026',
    resume: `Version complète prête à travailler sans connexion Internet avec vos 5 espaces métier (${ESPACES}).`,
    changements: [
      { categorie: 'Nouveautés', texte: `Vos 5 espaces de travail sont prêts dès l'ouverture : ${ESPACES}.` },
      {
        categorie: 'Nouveautés',
        texte:
          'Aperçu sur feuille A4, impression directe et enregistrement en document PDF propre pour vos fiches, vos tableaux, vos certificats et vos bilans.',
      },
      {
        categorie: 'Nouveautés',
        texte:
          'Nouvel écran Mises à jour et Nouveautés pour vérifier en un clic si une amélioration officielle est disponible, sans jamais perdre vos données.',
      },
      {
        categorie: 'Nouveautés',
        texte:
          "Partage d'équipe sur votre réseau local en 3 gestes avec code court à 6 chiffres et reconnexion automatique.",
      },
      {
        categorie: 'Améliorations',
        texte:
          'Formulaires rapides sur téléphone (deux ou trois cases côte à côte), masquage automatique des barres du bas à l\'ouverture du clavier et montants clairs.',
      },
      {
        categorie: 'Corrections',
        texte:
          "Le bouton Retour du téléphone ferme proprement la fenêtre ouverte sans jamais vous faire sortir brusquement de l'application.",
      },
    ],
  },
];

const GARANTIE =
  "Installer une nouvelle version conserve toutes vos fiches, vos comptes, vos réglages et vos fichiers enregistrés : une copie préventive de vos données est faite avant chaque installation.";

/** The compiled release notes, the first entry shown under the running version. */
export function notesDeVersion(
  version: string = configApplication.version,
  notes: readonly EntreeNotesVersion[] = notesVersionIntegrees,
): ResumeNotesVersion {
  const versions = notes.map((entree, i) => ({
    ...entree,
    version: i === 0 ? version : entree.version,
    changements: entree.changements.map((changement) => ({ ...changement })),
  }));
  return {
    application: configApplication.nom,
    slug: slugApplication(),
    derniere_version: version,
    date_publication: notes[0]?.date ?? '01/12/2026',
    garantie: GARANTIE,
    versions,
  };
}
