// The ten screens of the main frame and how each presents itself. The frame
// reads only the title and the three bar flags; the other fields state each
// screen's navigation contract, which the navigation operations carry out.
import type { CleEcran } from '../etat/etatNavigation';

export type RoleEcran = 'racine' | 'module_principal' | 'secondaire';
export type BarreEcran = 'superieure' | 'contextuelle' | 'inferieure';

export interface DescripteurEcran {
  ecran: CleEcran;
  role: RoleEcran;
  titreDefaut: string;
  estSecondaire: boolean;
  pointsEntree: readonly string[];
  destinationsSortie: readonly string[];
  comportementRetour: string;
  comportementFermer: string;
  protectionSaisie: boolean;
  barresRequises: readonly BarreEcran[];
  afficherBarreContextuelle: boolean;
  afficherBarreInferieure: boolean;
  afficherBoutonAccueil: boolean;
}

const RETOUR_SIMPLE = "Dépile l'historique réel";
const FERMER_SIMPLE = "Revient à l'écran précédent";
const MENUS = ['menu_modules', 'menu_plus'];
const HAUT_CONTEXTE: BarreEcran[] = ['superieure', 'contextuelle'];

function secondaire(
  ecran: CleEcran,
  titreDefaut: string,
  pointsEntree: string[],
  destinationsSortie: string[],
  autres: Partial<DescripteurEcran> = {},
): DescripteurEcran {
  return {
    ecran,
    role: 'secondaire',
    titreDefaut,
    estSecondaire: true,
    pointsEntree,
    destinationsSortie,
    comportementRetour: RETOUR_SIMPLE,
    comportementFermer: FERMER_SIMPLE,
    protectionSaisie: false,
    barresRequises: HAUT_CONTEXTE,
    afficherBarreContextuelle: true,
    afficherBarreInferieure: false,
    afficherBoutonAccueil: true,
    ...autres,
  };
}

export const registreEcrans: Readonly<Record<CleEcran, DescripteurEcran>> = {
  accueil: {
    ecran: 'accueil',
    role: 'racine',
    titreDefaut: 'Tableau de bord',
    estSecondaire: false,
    pointsEntree: ['demarrage', ...MENUS, 'bouton_accueil'],
    destinationsSortie: ['module', 'contrats', 'parametres', 'mises_a_jour', 'equipe', 'journal', 'formation', 'aide', 'apropos'],
    comportementRetour: "Reste sur l'écran d'accueil sans éjection sur l'écran d'accueil du téléphone",
    comportementFermer: 'N/A (racine)',
    protectionSaisie: false,
    barresRequises: ['superieure', 'inferieure'],
    afficherBarreContextuelle: false,
    afficherBarreInferieure: true,
    afficherBoutonAccueil: false,
  },
  module: {
    ecran: 'module',
    role: 'module_principal',
    titreDefaut: 'Module métier',
    estSecondaire: false,
    pointsEntree: ['barre_inferieure', ...MENUS, 'accueil'],
    destinationsSortie: ['formulaire', 'fiche', 'apercu_pdf', 'accueil', 'precedent'],
    comportementRetour:
      "Dépile l'historique réel ou ferme la sous-vue (formulaire/fiche/PDF) avec conservation du contexte",
    comportementFermer: 'Ferme la sous-vue active sans perte silencieuse',
    protectionSaisie: true,
    barresRequises: ['superieure', 'inferieure'],
    afficherBarreContextuelle: false,
    afficherBarreInferieure: true,
    afficherBoutonAccueil: true,
  },
  // A reserved key: no menu or operation opens it.
  contrats: secondaire('contrats', 'Contrats & Documents', ['accueil', ...MENUS], ['precedent', 'accueil', 'apercu_pdf'], {
    comportementRetour: "Dépile l'historique réel vers l'écran d'origine",
    comportementFermer: "Ferme l'aperçu PDF ou revient à l'écran précédent",
    barresRequises: ['superieure', 'contextuelle', 'inferieure'],
    afficherBarreInferieure: true,
  }),
  parametres: secondaire('parametres', 'Paramètres', [...MENUS, 'barre_superieure'], ['precedent', 'accueil', 'mises_a_jour'], {
    comportementRetour: "Dépile l'historique réel sans perte de contexte",
  }),
  mises_a_jour: secondaire('mises_a_jour', 'Mises à jour & Nouveautés', [...MENUS, 'parametres', 'apropos', 'accueil'], ['precedent', 'accueil']),
  equipe: secondaire('equipe', 'Équipe & Wi-Fi local', MENUS, ['precedent', 'accueil']),
  journal: secondaire('journal', "Journal d'audit SHA-256", MENUS, ['precedent', 'accueil']),
  formation: secondaire('formation', 'Formation hors ligne', [...MENUS, 'module'], ['precedent', 'accueil', 'apercu_pdf']),
  aide: secondaire('aide', 'Aide interactive', [...MENUS, 'accueil'], ['precedent', 'accueil', 'mises_a_jour']),
  apropos: secondaire('apropos', 'À propos', MENUS, ['precedent', 'accueil', 'mises_a_jour']),
};

/** The registry's keys in its order. */
export const clesEcrans = Object.keys(registreEcrans) as CleEcran[];
