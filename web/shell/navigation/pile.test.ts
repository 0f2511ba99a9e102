import { describe, expect, it } from 'vitest';
import { depilerNavigation, empilerNavigation, memeEntreeNavigation } from './pile';
import type { EntreeNavigation } from '../etat/etatNavigation';

describe('entrées de navigation', () => {
  it.each<[EntreeNavigation, EntreeNavigation, boolean]>([
    [{ ecran: 'module', moduleId: 'module1' }, { ecran: 'module', moduleId: 'module1' }, true],
    [{ ecran: 'module', moduleId: 'module1' }, { ecran: 'module', moduleId: 'module2' }, false],
    [{ ecran: 'aide' }, { ecran: 'aide', moduleId: '', sousRubrique: '' }, true],
    [{ ecran: 'aide' }, { ecran: 'aide', sousRubrique: 'x' }, false],
    [{ ecran: 'aide' }, { ecran: 'apropos' }, false],
  ])('%j et %j sont la même entrée : %s', (a, b, attendu) => {
    expect(memeEntreeNavigation(a, b)).toBe(attendu);
  });
});

describe('empilerNavigation', () => {
  it('aller vers l’écran déjà montré rend la pile elle-même', () => {
    const pile = [{ ecran: 'accueil' as const }];
    expect(empilerNavigation(pile, { ecran: 'module', moduleId: 'module2' }, { ecran: 'module', moduleId: 'module2' })).toBe(pile);
  });

  it('ajoute une copie de l’entrée quittée sans toucher la pile donnée', () => {
    const pile: EntreeNavigation[] = [];
    const courant: EntreeNavigation = { ecran: 'module', moduleId: 'module1' };
    const suivante = empilerNavigation(pile, courant, { ecran: 'aide' });
    expect(suivante).toEqual([courant]);
    expect(suivante[0]).not.toBe(courant);
    expect(pile).toEqual([]);
  });

  it('quarante et une navigations gardent les quarante dernières', () => {
    let pile: readonly EntreeNavigation[] = [];
    for (let i = 1; i <= 41; i++) {
      pile = empilerNavigation(pile, { ecran: 'module', moduleId: `m${i}` }, { ecran: 'module', moduleId: `m${i + 1}` });
    }
    expect(pile).toHaveLength(40);
    expect(pile[0]).toEqual({ ecran: 'module', moduleId: 'm2' });
    expect(pile[39]).toEqual({ ecran: 'module', moduleId: 'm41' });
  });
});

describe('depilerNavigation', () => {
  it.each<[string, EntreeNavigation[], EntreeNavigation, EntreeNavigation | null, EntreeNavigation[]]>([
    ['la dernière entrée', [{ ecran: 'accueil' }, { ecran: 'aide' }], { ecran: 'apropos' }, { ecran: 'aide' }, [{ ecran: 'accueil' }]],
    ['l’écran de la sous-rubrique', [], { ecran: 'module', moduleId: 'module3', sousRubrique: 'fiche' }, { ecran: 'module', moduleId: 'module3' }, []],
    ['le tableau de bord', [], { ecran: 'journal' }, { ecran: 'accueil' }, []],
    ['rien depuis le tableau de bord', [], { ecran: 'accueil' }, null, []],
  ])('pile vide ou non : %s', (_cas, pile, courant, precedent, nouvellePile) => {
    expect(depilerNavigation(pile, courant)).toEqual({ precedent, nouvellePile });
  });
});
