import { describe, expect, it } from 'vitest';
import {
  anneesCalendrier,
  avancerDecennie,
  cellulesMois,
  isoPourSelecteur,
  lirePartiesDate,
  reculerDecennie,
  texteJourChoisi,
} from './calendrier';

describe('cellulesMois', () => {
  it.each([
    { cas: 'February 2026 (starts on a Sunday)', annee: 2026, mois: 1, blancs: 6, jours: 28 },
    { cas: 'February 2028 (leap year, starts on a Tuesday)', annee: 2028, mois: 1, blancs: 1, jours: 29 },
    { cas: 'February 2000 (leap century)', annee: 2000, mois: 1, blancs: 1, jours: 29 },
    { cas: 'February 2100 (common century)', annee: 2100, mois: 1, blancs: 0, jours: 28 },
    { cas: 'June 2026 (starts on a Monday)', annee: 2026, mois: 5, blancs: 0, jours: 30 },
    { cas: 'December 2026', annee: 2026, mois: 11, blancs: 1, jours: 31 },
  ])('$cas', ({ annee, mois, blancs, jours }) => {
    const cellules = cellulesMois(annee, mois);
    expect(cellules.filter((c) => c === null)).toHaveLength(blancs);
    expect(cellules.slice(0, blancs).every((c) => c === null)).toBe(true);
    expect(cellules.slice(blancs)).toEqual(Array.from({ length: jours }, (_, i) => i + 1));
  });
});

describe('lirePartiesDate', () => {
  const maintenant = new Date(2026, 10, 20, 9, 30);
  it.each([
    ['15/06/1905', { annee: 1905, mois: 5, jour: 15 }],
    [' 29/02/2028 ', { annee: 2028, mois: 1, jour: 29 }],
    ['', { annee: 2026, mois: 10, jour: 20 }],
    ['31/02/2026', { annee: 2026, mois: 10, jour: 20 }],
    ['20/11', { annee: 2026, mois: 10, jour: 20 }],
  ])('%s', (valeur, attendu) => {
    expect(lirePartiesDate(valeur, maintenant)).toEqual(attendu);
  });
});

describe('decade steps', () => {
  it.each([
    [1905, 1920, 1915],
    [1925, 1920, 1935],
    [2045, 2035, 2050],
    [2026, 2016, 2036],
  ])('from %i: -10a gives %i, +10a gives %i', (annee, moins, plus) => {
    expect(reculerDecennie(annee)).toBe(moins);
    expect(avancerDecennie(annee)).toBe(plus);
  });

  it('offers the 131 years 1920 to 2050', () => {
    expect(anneesCalendrier).toHaveLength(131);
    expect([anneesCalendrier[0], anneesCalendrier[130]]).toEqual([1920, 2050]);
  });
});

describe('chosen days', () => {
  it('writes the day and month on two digits, the month counted from 1', () => {
    expect(texteJourChoisi(5, 0, 2027)).toBe('05/01/2027');
    expect(texteJourChoisi(31, 11, 1920)).toBe('31/12/1920');
  });

  it('gives the system picker the iso form of a valid value only', () => {
    expect(isoPourSelecteur('20/11/2026')).toBe('2026-11-20');
    expect(isoPourSelecteur('31/02/2026')).toBe('');
    expect(isoPourSelecteur('')).toBe('');
  });
});
