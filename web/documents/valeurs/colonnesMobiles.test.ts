import { describe, expect, it } from 'vitest';
import { modulesMetier } from '../../foundation/modules/catalogue';
import { moduleParcelles } from '../../foundation/modules/parcelles';
import type { DescripteurChamp } from '../../foundation/modules/types';
import { colonnesMobiles, totauxMontants, type ColonneMobile } from './colonnesMobiles';

const module = (champs: DescripteurChamp[], colonnes: string[] = []) => ({ champs, colonnes });
const c = (cle: string, type: DescripteurChamp['type'], libelle = cle): DescripteurChamp => ({ cle, libelle, type });

describe('colonnesMobiles', () => {
  it('puts the money column in place of the third on the plots list', () => {
    const colonnes = colonnesMobiles(moduleParcelles);
    expect(colonnes.map((col) => col.cle)).toEqual(['code_parcelle', 'nom_parcelle', 'cout_mise_en_place']);
    expect(colonnes[2]).toEqual({ cle: 'cout_mise_en_place', libelleCourt: 'Budget', type: 'montant', align: 'right', estMontant: true });
    expect(colonnes[0].align).toBe('left');
  });

  it.each([
    [
      'status last, money added while there is room',
      module([c('ref', 'texte'), c('prix', 'montant'), c('etat', 'statut')], ['ref', 'prix', 'etat']),
      3,
      ['ref', 'prix', 'etat'],
    ],
    [
      'status takes one place: money replaces the last ordinary column',
      module([c('ref', 'texte'), c('nom', 'texte'), c('lieu', 'texte'), c('prix', 'montant'), c('etat', 'statut')], ['ref', 'nom', 'lieu', 'prix', 'etat']),
      3,
      ['ref', 'prix', 'etat'],
    ],
    [
      'with one column taken the money is added rather than replacing it, and no more than n keys',
      module([c('ref', 'texte'), c('prix', 'montant'), c('etat', 'statut')], ['ref', 'prix', 'etat']),
      2,
      ['ref', 'prix'],
    ],
    ['no columns: the first fields', module([c('a', 'texte'), c('b', 'date'), c('e', 'texte'), c('f', 'texte')]), 3, ['a', 'b', 'e']],
    ['unknown keys stay as text', module([], ['x', 'y']), 3, ['x', 'y']],
    ['the first column is never the money one', module([c('prix', 'montant'), c('nom', 'texte')], ['prix', 'nom']), 3, ['prix', 'nom']],
    ['nothing at all', module([]), 3, []],
  ])('%s', (_nom, m, n, attendu) => {
    expect(colonnesMobiles(m, n).map((col) => col.cle)).toEqual(attendu);
  });

  it('describes unknown, status and date columns', () => {
    const colonnes = colonnesMobiles(module([c('jour', 'date'), c('etat', 'statut')], ['jour', 'inconnue', 'etat']));
    expect(colonnes).toEqual([
      { cle: 'jour', libelleCourt: 'jour', type: 'date', align: 'center', estMontant: false },
      { cle: 'inconnue', libelleCourt: 'inconnue', type: 'texte', align: 'left', estMontant: false },
      { cle: 'etat', libelleCourt: 'Statut', type: 'statut', align: 'center', estMontant: false },
    ]);
  });

  it('gives every module at most three columns, none twice', () => {
    for (const m of modulesMetier) {
      const cles = colonnesMobiles(m).map((col) => col.cle);
      expect(cles.length).toBeLessThanOrEqual(3);
      expect(new Set(cles).size).toBe(cles.length);
      expect(cles[0]).toBe(m.colonnes[0]);
    }
  });
});

describe('totauxMontants', () => {
  const colonnes: ColonneMobile[] = [
    { cle: 'ref', libelleCourt: 'Réf.', type: 'texte', align: 'left', estMontant: false },
    { cle: 'prix', libelleCourt: 'Prix', type: 'montant', align: 'right', estMontant: true },
    { cle: 'reste', libelleCourt: 'Reste', type: 'calcule', align: 'right', estMontant: true },
  ];

  it('is null without records or without a money column', () => {
    expect(totauxMontants([], colonnes)).toBeNull();
    expect(totauxMontants([{ prix: 1 }], colonnes.slice(0, 1))).toBeNull();
  });

  it('sums numbers and grouped texts alike, counts absent or unreadable values as 0', () => {
    const fiches = [{ prix: 1000, reste: '0.105' }, { prix: '1 000', reste: 0.1 }, { prix: '250,5' }, { prix: 'abc', reste: '' }];
    expect(totauxMontants(fiches, colonnes)).toEqual({ prix: 2250.5, reste: 0.21 });
  });

  it('rounds half cents upward', () => {
    expect(totauxMontants([{ prix: 0.125, reste: -0.125 }], colonnes)).toEqual({ prix: 0.13, reste: -0.12 });
  });
});
