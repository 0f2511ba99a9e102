import { describe, expect, it } from 'vitest';
import { clesEcrans, registreEcrans } from './registreEcrans';

describe('registreEcrans', () => {
  it('tient les dix écrans dans leur ordre, chaque clé égale à son écran', () => {
    expect(clesEcrans).toEqual(['accueil', 'module', 'contrats', 'parametres', 'mises_a_jour', 'equipe', 'journal', 'formation', 'aide', 'apropos']);
    for (const cle of clesEcrans) expect(registreEcrans[cle].ecran).toBe(cle);
    expect(Object.keys(registreEcrans.accueil)).toEqual([
      'ecran', 'role', 'titreDefaut', 'estSecondaire', 'pointsEntree', 'destinationsSortie', 'comportementRetour',
      'comportementFermer', 'protectionSaisie', 'barresRequises', 'afficherBarreContextuelle', 'afficherBarreInferieure',
      'afficherBoutonAccueil',
    ]);
  });

  it.each([
    ['accueil', 'racine', 'Tableau de bord', false, true, false],
    ['module', 'module_principal', 'Module métier', false, true, true],
    ['contrats', 'secondaire', 'Contrats & Documents', true, true, true],
    ['parametres', 'secondaire', 'Paramètres', true, false, true],
    ['mises_a_jour', 'secondaire', 'Mises à jour & Nouveautés', true, false, true],
    ['equipe', 'secondaire', 'Équipe & Wi-Fi local', true, false, true],
    ['journal', 'secondaire', "Journal d'audit SHA-256", true, false, true],
    ['formation', 'secondaire', 'Formation hors ligne', true, false, true],
    ['aide', 'secondaire', 'Aide interactive', true, false, true],
    ['apropos', 'secondaire', 'À propos', true, false, true],
  ] as const)('%s : rôle %s, titre « %s », barres contextuelle %s, inférieure %s, accueil %s', (cle, role, titre, ctx, bas, accueil) => {
    const ecran = registreEcrans[cle];
    expect([ecran.role, ecran.titreDefaut, ecran.afficherBarreContextuelle, ecran.afficherBarreInferieure, ecran.afficherBoutonAccueil]).toEqual([
      role, titre, ctx, bas, accueil,
    ]);
    expect(ecran.estSecondaire).toBe(role === 'secondaire');
    expect(ecran.protectionSaisie).toBe(cle === 'module');
  });
});
