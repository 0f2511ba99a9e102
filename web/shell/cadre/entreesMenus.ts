// What the drawers and the side bar offer, as plain data: each entry's text,
// icon, whether it is the current place, and where it leads. Entries whose
// right is missing are left out.
import { modulesMetier } from '../../foundation/modules/catalogue';
import type { DescripteurModule } from '../../foundation/modules/types';
import type { DroitsRole } from '../../foundation/roles/droits';
import type { CleEcran } from '../etat/etatNavigation';

export interface SituationMenus {
  ecranCourant: CleEcran;
  moduleCourant: string;
  modeCollaborateur: boolean;
  permissions: DroitsRole;
}

export type DestinationMenu =
  | { sorte: 'module'; moduleId: string }
  | { sorte: 'ecran'; ecran: CleEcran; reinitialiser?: boolean };

export interface EntreeMenu {
  cle: string;
  texte: string;
  icone: string;
  destination: DestinationMenu;
  actif: boolean;
  testId?: string;
  /** The update-reminder dot stands beside this entry. */
  pointMaj?: boolean;
  /** Side bar: the short label below 1024 pixels. */
  texteCourt?: string;
  infobulle?: string;
}

/** The bottom bar holds the first modules; the "Plus" drawer the others. */
export const MODULES_BARRE_BAS = 3;

export function entreeModule(module: DescripteurModule, situation: SituationMenus): EntreeMenu {
  return {
    cle: module.id,
    texte: module.nom,
    icone: module.icone,
    destination: { sorte: 'module', moduleId: module.id },
    actif: situation.ecranCourant === 'module' && situation.moduleCourant === module.id,
  };
}

interface Gabarit {
  ecran: CleEcran;
  texte: string;
  icone: string;
  testId?: string;
  reinitialiser?: boolean;
  pointMaj?: boolean;
  texteCourt?: string;
}

function permis(ecran: CleEcran, situation: SituationMenus): boolean {
  const { permissions, modeCollaborateur } = situation;
  switch (ecran) {
    case 'parametres':
      return permissions.peutGererParametres && !modeCollaborateur;
    case 'equipe':
      return permissions.peutGererEquipe && !modeCollaborateur;
    case 'journal':
      return permissions.peutVoirAudit && !modeCollaborateur;
    case 'mises_a_jour':
      return !modeCollaborateur;
    default:
      return true;
  }
}

function entreesEcrans(gabarits: Gabarit[], situation: SituationMenus): EntreeMenu[] {
  return gabarits
    .filter((gabarit) => permis(gabarit.ecran, situation))
    .map(({ ecran, reinitialiser, ...reste }) => ({
      cle: ecran,
      ...reste,
      destination: { sorte: 'ecran', ecran, ...(reinitialiser ? { reinitialiser } : {}) },
      actif: situation.ecranCourant === ecran,
    }));
}

export interface SectionMenu {
  libelle: string;
  entrees: EntreeMenu[];
}

/** The "Modules" drawer's navigation sections (the session section is drawn by the drawer). */
export function sectionsTiroirModules(situation: SituationMenus): SectionMenu[] {
  return [
    {
      libelle: 'Navigation',
      entrees: entreesEcrans([{ ecran: 'accueil', texte: 'Tableau de bord', icone: 'accueil', reinitialiser: true }], situation),
    },
    { libelle: 'Modules métier', entrees: modulesMetier.map((module) => entreeModule(module, situation)) },
    {
      libelle: 'Compte, Outils & Administration',
      entrees: entreesEcrans(
        [
          { ecran: 'parametres', texte: 'Paramètres', icone: 'parametres', testId: 'drawer-parametres' },
          { ecran: 'mises_a_jour', texte: 'Mises à jour & Nouveautés', icone: 'rafraichir', testId: 'drawer-mises-a-jour', pointMaj: true },
          { ecran: 'equipe', texte: 'Équipe & Wi-Fi', icone: 'equipe' },
          { ecran: 'journal', texte: 'Journal SHA-256', icone: 'journal' },
          { ecran: 'formation', texte: 'Formation', icone: 'formation' },
          { ecran: 'aide', texte: 'Aide interactive', icone: 'aide' },
          { ecran: 'apropos', texte: 'À propos', icone: 'info' },
        ],
        situation,
      ),
    },
  ];
}

/** The "Plus" drawer's navigation sections. */
export function sectionsTiroirPlus(situation: SituationMenus): SectionMenu[] {
  return [
    {
      libelle: 'Autres modules',
      entrees: modulesMetier
        .slice(MODULES_BARRE_BAS)
        .map((module) => entreeModule(module, situation)),
    },
    {
      libelle: 'Compte, Outils & Administration',
      entrees: entreesEcrans(
        [
          { ecran: 'accueil', texte: 'Tableau de bord', icone: 'accueil', reinitialiser: true },
          { ecran: 'parametres', texte: 'Paramètres', icone: 'parametres' },
          { ecran: 'mises_a_jour', texte: 'Mises à jour & Nouveautés', icone: 'rafraichir', testId: 'drawer-plus-mises-a-jour', pointMaj: true },
          { ecran: 'equipe', texte: 'Équipe & Wi-Fi', icone: 'equipe' },
          { ecran: 'journal', texte: 'Audit SHA-256', icone: 'journal' },
          { ecran: 'formation', texte: 'Formation', icone: 'formation' },
          { ecran: 'aide', texte: 'Aide', icone: 'aide' },
          { ecran: 'apropos', texte: 'À propos', icone: 'info' },
        ],
        situation,
      ),
    },
  ];
}

/** The side bar's buttons, in order. */
export function entreesBarreLaterale(situation: SituationMenus): EntreeMenu[] {
  const debut = entreesEcrans([{ ecran: 'accueil', texte: 'Accueil', icone: 'accueil', testId: 'nav-accueil' }], situation);
  const modules = modulesMetier.map((module) => ({
    ...entreeModule(module, situation),
    testId: `nav-${module.id}`,
    texteCourt: module.nomCourt ?? module.nom,
    infobulle: module.nom,
  }));
  const fin = entreesEcrans(
    [
      { ecran: 'equipe', texte: 'Équipe', icone: 'equipe', testId: 'nav-equipe' },
      { ecran: 'journal', texte: 'Audit', icone: 'journal', testId: 'nav-journal' },
      { ecran: 'formation', texte: 'Formation', icone: 'formation', testId: 'nav-formation' },
      { ecran: 'aide', texte: 'Aide', icone: 'aide', testId: 'nav-aide' },
      { ecran: 'mises_a_jour', texte: 'Mises à jour', texteCourt: 'MAJ', icone: 'rafraichir', testId: 'nav-mises-a-jour', pointMaj: true },
      { ecran: 'apropos', texte: 'À propos', icone: 'info', testId: 'nav-apropos' },
    ],
    situation,
  );
  return [...debut, ...modules, ...fin];
}

/** The bottom bar's module buttons. */
export function entreesBarreBas(situation: SituationMenus): EntreeMenu[] {
  return modulesMetier
    .slice(0, MODULES_BARRE_BAS)
    .map((module) => ({ ...entreeModule(module, situation), texte: module.nomCourt ?? module.nom }));
}
