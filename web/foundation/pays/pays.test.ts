import { describe, expect, test } from 'vitest';
import { formaterMontant } from './montant';
import { libelleOptionPays, paysDisponibles, paysParCode } from './pays';

/** Code points of a text, so that a no-break space never passes for a space. */
const points = (texte: string) => Array.from(texte, (c) => c.codePointAt(0));
const NBSP = '\u00a0';

describe('formaterMontant', () => {
  test.each<[unknown, string | undefined, string]>([
    [1234567.5, undefined, `1${NBSP}234${NBSP}568 FCFA`],
    [1000, undefined, `1${NBSP}000 FCFA`],
    [999, undefined, '999 FCFA'],
    [0, undefined, '0 FCFA'],
    [-1500, undefined, `-1${NBSP}500 FCFA`],
    [-0.4, undefined, '0 FCFA'],
    [-0.5, undefined, '0 FCFA'],
    [-0.6, undefined, '-1 FCFA'],
    [2.5, undefined, '3 FCFA'],
    [-2.5, undefined, '-2 FCFA'],
    [100000, undefined, `100${NBSP}000 FCFA`],
    [1000000000, undefined, `1${NBSP}000${NBSP}000${NBSP}000 FCFA`],
    ['12500', undefined, `12${NBSP}500 FCFA`],
    [' 12500 ', undefined, `12${NBSP}500 FCFA`],
    ['-7.5', undefined, '-7 FCFA'],
    ['', undefined, '0 FCFA'],
    ['12 500', undefined, `12${NBSP}500 FCFA`],
    ['12,5', undefined, '13 FCFA'],
    ['0x10', undefined, '0 FCFA'],
    ['abc', undefined, '0 FCFA'],
    [undefined, undefined, '0 FCFA'],
    [null, undefined, '0 FCFA'],
    [Number.NaN, undefined, '0 FCFA'],
    [980000, 'CDF', `980${NBSP}000 CDF`],
    [980000, '', `980${NBSP}000 `],
  ])('%j with label %j gives %j', (montant, devise, attendu) => {
    expect(points(formaterMontant(montant, devise))).toEqual(points(attendu));
  });

  test('never uses the narrow no-break space of the locale formatter', () => {
    expect(formaterMontant(1234567)).not.toContain('\u202f');
  });

  test('writes large amounts in full digits', () => {
    expect(formaterMontant(1e21)).toBe(`1${NBSP}000${NBSP}000${NBSP}000${NBSP}000${NBSP}000${NBSP}000${NBSP}000 FCFA`);
  });
});

describe('paysParCode', () => {
  test.each(['cd', 'FR', '', ' CG'])('%j gives the Republic of the Congo', (code) => {
    expect(paysParCode(code)).toEqual({
      nom: 'République du Congo',
      code: 'CG',
      indicatif: '+242',
      devise: 'XAF',
      deviseAffichee: 'FCFA',
    });
  });

  test('CD gives the Democratic Republic of the Congo in CDF', () => {
    expect(paysParCode('CD')).toMatchObject({ nom: 'République démocratique du Congo', deviseAffichee: 'CDF' });
  });

  test('every listed country is found by its own code', () => {
    for (const pays of paysDisponibles) expect(paysParCode(pays.code)).toBe(pays);
  });
});

describe('paysDisponibles', () => {
  test('holds the thirteen countries in order', () => {
    const attendus = [
      ['Cameroun', 'CM', '+237', 'XAF', 'FCFA'],
      ['République centrafricaine', 'CF', '+236', 'XAF', 'FCFA'],
      ['République du Congo', 'CG', '+242', 'XAF', 'FCFA'],
      ['Gabon', 'GA', '+241', 'XAF', 'FCFA'],
      ['Tchad', 'TD', '+235', 'XAF', 'FCFA'],
      ['Bénin', 'BJ', '+229', 'XOF', 'FCFA'],
      ['Burkina Faso', 'BF', '+226', 'XOF', 'FCFA'],
      ["Côte d'Ivoire", 'CI', '+225', 'XOF', 'FCFA'],
      ['Mali', 'ML', '+223', 'XOF', 'FCFA'],
      ['Niger', 'NE', '+227', 'XOF', 'FCFA'],
      ['Sénégal', 'SN', '+221', 'XOF', 'FCFA'],
      ['Togo', 'TG', '+228', 'XOF', 'FCFA'],
      ['République démocratique du Congo', 'CD', '+243', 'CDF', 'CDF'],
    ];
    expect(paysDisponibles.map((p) => [p.nom, p.code, p.indicatif, p.devise, p.deviseAffichee])).toEqual(attendus);
  });

  test('a drop-down entry reads name, prefix, em dash and label', () => {
    expect(points(libelleOptionPays(paysDisponibles[0]))).toEqual(points('Cameroun (+237 \u2014 FCFA)'));
  });
});
