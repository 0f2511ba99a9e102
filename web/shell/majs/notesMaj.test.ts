import { describe, expect, it } from 'vitest';
import { notesDeVersion, type EntreeNotesVersion } from '../../foundation/maj/notes';
import {
  categoriesNouveautes,
  largeurBarre,
  libellePoints,
  libelleTaille,
  testIdFiltre,
  texteProgression,
  versionsFiltrees,
} from './notesMaj';

const ancienne: EntreeNotesVersion = {
  version: '2.1.0',
  date: '01/10/2026',
  resume: 'Version précédente.',
  changements: [{ categorie: 'Améliorations', texte: 'Listes plus rapides.' }],
};

describe('versionsFiltrees', () => {
  const versions = [...notesDeVersion('2.2.0').versions, ancienne];

  it.each([
    ['Tout', [['2.2.0', 6, true], ['2.1.0', 1, false]]],
    ['Nouveautés', [['2.2.0', 4, true]]],
    ['Améliorations', [['2.2.0', 1, true], ['2.1.0', 1, false]]],
    ['Corrections', [['2.2.0', 1, true]]],
  ] as const)('%s', (categorie, attendu) => {
    expect(versionsFiltrees(versions, categorie).map((v) => [v.version, v.changements.length, v.actuelle])).toEqual(attendu);
  });

  it('quand le filtre cache la version actuelle, aucun bloc ne se dit actuel', () => {
    const seule = [{ ...notesDeVersion('2.2.0').versions[0], changements: [{ categorie: 'Nouveautés' as const, texte: 'x' }] }, ancienne];
    expect(versionsFiltrees(seule, 'Améliorations').map((v) => [v.version, v.actuelle])).toEqual([['2.1.0', false]]);
  });
});

describe('les libellés', () => {
  it('les identifiants de test des onglets', () => {
    expect(categoriesNouveautes.map(testIdFiltre)).toEqual([
      'filtre-maj-tout',
      'filtre-maj-nouveautes',
      'filtre-maj-ameliorations',
      'filtre-maj-corrections',
    ]);
  });

  it.each([
    [15_938_355, ' · Taille : 15.2 Mo'],
    ['2097152', ' · Taille : 2.0 Mo'],
    [undefined, ''],
    [0, ''],
    ['beaucoup', ''],
  ])('taille %s', (octets, texte) => {
    expect(libelleTaille(octets)).toBe(texte);
  });

  it.each([
    [{ pourcentage: 20, recuMo: 0, totalMo: 0, etape: '' }, '20 %'],
    [{ pourcentage: 40, recuMo: 3.5, totalMo: 0, etape: '' }, '40 % (3.5 Mo)'],
    [{ pourcentage: 40, recuMo: 3.5, totalMo: 15.2, etape: '' }, '40 % (3.5 Mo / 15.2 Mo)'],
  ])('progression %j', (progression, texte) => {
    expect(texteProgression(progression)).toBe(texte);
  });

  it.each([
    [0, 2],
    [1, 2],
    [55, 55],
    [140, 100],
    [NaN, 2],
  ])('barre à %s %% : %s %%', (pourcentage, largeur) => {
    expect(largeurBarre(pourcentage)).toBe(largeur);
  });

  it.each([
    [1, '1 point'],
    [2, '2 points'],
  ])('%s', (n, texte) => expect(libellePoints(n)).toBe(texte));
});
