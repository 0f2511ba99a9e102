import { describe, expect, it } from 'vitest';
import { centainesEnLettres, deviseEnLettres, dizainesEnLettres, entierEnLettres, montantEnLettres } from './montantEnLettres';

describe('montantEnLettres', () => {
  it.each([
    [0, 'FCFA', 'Zéro franc CFA'],
    [1, 'FCFA', 'Un franc CFA'],
    [21, 'FCFA', 'Vingt et un francs CFA'],
    [71, 'FCFA', 'Soixante et onze francs CFA'],
    [72, 'FCFA', 'Soixante-douze francs CFA'],
    [80, 'FCFA', 'Quatre-vingts francs CFA'],
    [81, 'FCFA', 'Quatre-vingt-un francs CFA'],
    [91, 'FCFA', 'Quatre-vingt-onze francs CFA'],
    [99, 'FCFA', 'Quatre-vingt-dix-neuf francs CFA'],
    [100, 'FCFA', 'Cent francs CFA'],
    [200, 'FCFA', 'Deux cents francs CFA'],
    [201, 'FCFA', 'Deux cent un francs CFA'],
    [280, 'FCFA', 'Deux cent quatre-vingts francs CFA'],
    [1000, 'FCFA', 'Mille francs CFA'],
    [1001, 'FCFA', 'Mille un francs CFA'],
    [2000, 'FCFA', 'Deux mille francs CFA'],
    [80000, 'FCFA', 'Quatre-vingt mille francs CFA'],
    [200000, 'FCFA', 'Deux cent mille francs CFA'],
    [1250000, 'FCFA', 'Un million deux cent cinquante mille francs CFA'],
    [1000000, 'FCFA', 'Un million francs CFA'],
    [2000000, 'FCFA', 'Deux millions francs CFA'],
    [80000000, 'FCFA', 'Quatre-vingts millions francs CFA'],
    [1000000000, 'FCFA', 'Un milliard francs CFA'],
    [3000000001, 'FCFA', 'Trois milliards un francs CFA'],
    [999999999999, 'FCFA', 'Neuf cent quatre-vingt-dix-neuf milliards neuf cent quatre-vingt-dix-neuf millions neuf cent quatre-vingt-dix-neuf mille neuf cent quatre-vingt-dix-neuf francs CFA'],
    [2.5, 'FCFA', 'Trois francs CFA'],
    [-2.5, 'FCFA', 'Moins deux francs CFA'],
    [-1, 'FCFA', 'Moins un franc CFA'],
    [2, 'EUR', 'Deux euros'],
    [1, '€', 'Un euro'],
    [3, 'CDF', 'Trois francs congolais'],
    [5, ' usd ', 'Cinq dollars américains'],
    [1, '$', 'Un dollar américain'],
    [5, 'XOF', 'Cinq francs CFA'],
    ['1500', 'FCFA', 'Mille cinq cents francs CFA'],
    ['douze', 'FCFA', 'Zéro franc CFA'],
    [Number.NaN, 'FCFA', 'Zéro franc CFA'],
    [undefined, 'FCFA', 'Zéro franc CFA'],
  ])('%s %s reads "%s"', (montant, devise, attendu) => {
    expect(montantEnLettres(montant, devise)).toBe(attendu);
  });

  // Past the largest amount the words cover: never "undefined", "NaN" or an empty phrase.
  it.each([
    [1e12, 'Mille milliards francs CFA'],
    [2_500_000_000_000, 'Deux mille cinq cents milliards francs CFA'],
    [1_234_567_000_000_001, '1\u00a0234\u00a0567\u00a0000\u00a0000\u00a0001 francs CFA'],
    [-1e12, 'Moins mille milliards francs CFA'],
    [999_999_999_999_999, 'Neuf cent quatre-vingt-dix-neuf mille neuf cent quatre-vingt-dix-neuf milliards neuf cent quatre-vingt-dix-neuf millions neuf cent quatre-vingt-dix-neuf mille neuf cent quatre-vingt-dix-neuf francs CFA'],
    [Number.POSITIVE_INFINITY, 'Montant infini : impossible à écrire en lettres'],
    [Number.NEGATIVE_INFINITY, 'Montant infini négatif : impossible à écrire en lettres'],
    [Number.MAX_VALUE, expect.stringMatching(/^[\d\u00a0]+ francs CFA$/)],
  ])('%s reads soundly', (montant, attendu) => {
    const texte = montantEnLettres(montant);
    expect(texte).toEqual(attendu);
    expect(texte).not.toMatch(/undefined|NaN|^\s*$/);
  });

  it('writes every amount from 0 to 2000 and a sample up to a milliard with known words only', () => {
    const mots = /^(moins|zéro|un|deux|trois|quatre|cinq|six|sept|huit|neuf|dix|onze|douze|treize|quatorze|quinze|seize|dix-sept|dix-huit|dix-neuf|vingt|trente|quarante|cinquante|soixante|quatre-vingts?|et|cents?|mille|millions?|milliards?|[a-z-]+)$/;
    for (let n = 0; n <= 2000; n += 1) {
      for (const mot of entierEnLettres(n).split(' ')) expect(mot, String(n)).toMatch(mots);
    }
    for (let n = 1; n < 1e9; n = n * 7 + 13) expect(entierEnLettres(n)).not.toMatch(/undefined|  |^ | $/);
  });
});

describe('the word builders', () => {
  it.each([
    [80, true, 'quatre-vingts'],
    [80, false, 'quatre-vingt'],
    [70, true, 'soixante-dix'],
    [90, true, 'quatre-vingt-dix'],
    [41, true, 'quarante et un'],
    [17, true, 'dix-sept'],
  ])('dizainesEnLettres(%s, %s) = %s', (n, final, attendu) => {
    expect(dizainesEnLettres(n, final)).toBe(attendu);
  });

  it.each([
    [300, true, 'trois cents'],
    [300, false, 'trois cent'],
    [380, true, 'trois cent quatre-vingts'],
    [380, false, 'trois cent quatre-vingt'],
    [100, true, 'cent'],
    [101, true, 'cent un'],
  ])('centainesEnLettres(%s, %s) = %s', (n, final, attendu) => {
    expect(centainesEnLettres(n, final)).toBe(attendu);
  });

  it.each([
    [0, 'zéro'],
    [-0.7, 'zéro'],
    [-12.9, 'moins douze'],
    [200_080_000, 'deux cents millions quatre-vingt mille'],
  ])('entierEnLettres(%s) = %s', (n, attendu) => {
    expect(entierEnLettres(n)).toBe(attendu);
  });

  it.each([
    ['FCFA', false, 'franc CFA'],
    ['', true, 'francs CFA'],
    ['cdf', true, 'francs congolais'],
  ])('deviseEnLettres(%s, %s) = %s', (devise, pluriel, attendu) => {
    expect(deviseEnLettres(devise, pluriel)).toBe(attendu);
  });
});
