import { describe, expect, it } from 'vitest';
import { permissionsDuRole } from '../../foundation/roles/droits';
import {
  entreesBarreBas,
  entreesBarreLaterale,
  sectionsTiroirModules,
  sectionsTiroirPlus,
  type SituationMenus,
} from './entreesMenus';

const situation = (role: string, autres: Partial<SituationMenus> = {}): SituationMenus => ({
  ecranCourant: 'accueil',
  moduleCourant: 'module1',
  modeCollaborateur: false,
  permissions: permissionsDuRole(role),
  ...autres,
});

const textes = (sections: ReturnType<typeof sectionsTiroirModules>) =>
  sections.map((section) => [section.libelle, section.entrees.map((entree) => entree.texte)]);

describe('menus', () => {
  it('le tiroir « Modules » du propriétaire, dans l’ordre', () => {
    expect(textes(sectionsTiroirModules(situation('proprietaire')))).toEqual([
      ['Navigation', ['Tableau de bord']],
      ['Modules métier', [
        'Parcelles, Hectares & Cycles de Cultures',
        "Travaux Champêtres & Main-d'Œuvre",
        'Intrants, Semences & Outillage du Hangar',
        'Récoltes Vivrières & Cultures de Rente',
        'Ventes Bord Champ, Grossistes & Trésorerie',
      ]],
      ['Compte, Outils & Administration', ['Paramètres', 'Mises à jour & Nouveautés', 'Équipe & Wi-Fi', 'Journal SHA-256', 'Formation', 'Aide interactive', 'À propos']],
    ]);
  });

  it('le tiroir « Plus » : les modules après les trois de la barre du bas, et ses propres mots', () => {
    expect(textes(sectionsTiroirPlus(situation('proprietaire')))).toEqual([
      ['Autres modules', ['Récoltes Vivrières & Cultures de Rente', 'Ventes Bord Champ, Grossistes & Trésorerie']],
      ['Compte, Outils & Administration', ['Tableau de bord', 'Paramètres', 'Mises à jour & Nouveautés', 'Équipe & Wi-Fi', 'Audit SHA-256', 'Formation', 'Aide', 'À propos']],
    ]);
    expect(entreesBarreBas(situation('proprietaire')).map((entree) => entree.texte)).toEqual(['Parcelles', 'Travaux', 'Intrants']);
  });

  it.each([
    ['un collaborateur gestionnaire', situation('gestionnaire', { modeCollaborateur: true }), ['nav-accueil', 'nav-formation', 'nav-aide', 'nav-apropos']],
    ['un gestionnaire du poste patron', situation('gestionnaire'), ['nav-accueil', 'nav-journal', 'nav-formation', 'nav-aide', 'nav-mises-a-jour', 'nav-apropos']],
    ['un lecteur', situation('lecteur'), ['nav-accueil', 'nav-formation', 'nav-aide', 'nav-mises-a-jour', 'nav-apropos']],
  ])('%s ne voit que ce que ses droits ouvrent', (_cas, s, attendus) => {
    const ids = entreesBarreLaterale(s).map((entree) => entree.testId).filter((id) => !id?.startsWith('nav-module'));
    expect(ids).toEqual(attendus);
    const tiroirs = [...sectionsTiroirModules(s), ...sectionsTiroirPlus(s)].flatMap((section) => section.entrees.map((e) => e.texte));
    if (s.modeCollaborateur) {
      for (const absent of ['Paramètres', 'Mises à jour & Nouveautés', 'Équipe & Wi-Fi', 'Journal SHA-256', 'Audit SHA-256']) {
        expect(tiroirs).not.toContain(absent);
      }
    }
  });

  it('l’entrée active : le module courant sur l’écran module, l’écran courant ailleurs', () => {
    const actifs = (s: SituationMenus) => entreesBarreLaterale(s).filter((entree) => entree.actif).map((entree) => entree.testId);
    expect(actifs(situation('proprietaire', { ecranCourant: 'module', moduleCourant: 'module2' }))).toEqual(['nav-module2']);
    expect(actifs(situation('proprietaire', { ecranCourant: 'aide', moduleCourant: 'module2' }))).toEqual(['nav-aide']);
  });

  it('la barre latérale : libellé court des modules et « MAJ » sous 1024 px, infobulle du nom complet', () => {
    const entrees = entreesBarreLaterale(situation('proprietaire'));
    expect(entrees.find((e) => e.testId === 'nav-module5')).toMatchObject({ texteCourt: 'Ventes', infobulle: 'Ventes Bord Champ, Grossistes & Trésorerie' });
    expect(entrees.find((e) => e.testId === 'nav-mises-a-jour')).toMatchObject({ texte: 'Mises à jour', texteCourt: 'MAJ', pointMaj: true });
  });
});
