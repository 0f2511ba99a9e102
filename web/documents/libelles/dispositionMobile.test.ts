import { describe, expect, it } from 'vitest';
import { moduleParcelles } from '../../foundation/modules/parcelles';
import { dispositionMobile, peutPartagerEnTiers } from './dispositionMobile';
import { optimiserLibelle, type ChampLibelle } from './libelleOptimise';

const c = (cle: string, type: string, libelle = 'Val'): ChampLibelle => ({ cle, libelle, type });

function dispose(champs: ChampLibelle[]): string[] {
  const d = dispositionMobile(champs);
  return champs.map((champ) => d[champ.cle]);
}

describe('dispositionMobile', () => {
  it.each([
    ['four dates pair up', [c('d1', 'date'), c('d2', 'date'), c('d3', 'date'), c('d4', 'date')], ['half', 'half', 'half', 'half']],
    ['a wide field breaks a pair', [c('d1', 'date'), c('n', 'textarea'), c('d2', 'date')], ['full', 'full', 'full']],
    ['three numbers of one type share a row', [c('a', 'entier'), c('b', 'entier'), c('e', 'entier')], ['third', 'third', 'third']],
    ['mixed number types make halves', [c('a', 'entier'), c('b', 'decimal'), c('e', 'entier')], ['half', 'half', 'full']],
    [
      'percentage keys share thirds whatever their types',
      [c('pct_a', 'entier'), c('b_pct', 'decimal'), c('part_pourcent', 'montant', 'P')],
      ['third', 'third', 'third'],
    ],
    [
      'category keys share thirds',
      [c('x_cat_a', 'entier'), c('y', 'decimal'), c('z', 'montant', 'Z')],
      ['third', 'third', 'third'],
    ],
    [
      'a pending half is never taken into thirds',
      [c('d', 'date'), c('a', 'entier'), c('b', 'entier'), c('e', 'entier')],
      ['half', 'half', 'half', 'half'],
    ],
    ['a lone half field takes the row', [c('d', 'date')], ['full']],
    ['no field', [], []],
  ])('%s', (_nom, champs, attendu) => {
    expect(dispose(champs)).toEqual(attendu);
  });

  it('lays out the plots form', () => {
    const d = dispositionMobile(moduleParcelles.champs);
    expect(d.observations).toBe('full');
    expect(Object.keys(d)).toHaveLength(moduleParcelles.champs.length);
  });
});

describe('peutPartagerEnTiers', () => {
  const trois = (champs: [ChampLibelle, ChampLibelle, ChampLibelle]) =>
    peutPartagerEnTiers(champs, [optimiserLibelle(champs[0]), optimiserLibelle(champs[1]), optimiserLibelle(champs[2])]);

  it.each([
    [[c('a', 'entier'), c('b', 'entier'), c('e', 'date')], false],
    [[c('part_a', 'entier'), c('part_b', 'decimal'), c('part_c', 'montant', 'P')], true],
    [[c('PCT_a', 'entier'), c('pct_b', 'decimal'), c('pct_c', 'montant', 'P')], false],
    [[c('a', 'entier'), c('b', 'entier', 'Un libellé bien trop large'), c('e', 'entier')], false],
  ] as const)('%j gives %s', (champs, attendu) => {
    expect(trois([...champs] as [ChampLibelle, ChampLibelle, ChampLibelle])).toBe(attendu);
  });
});
