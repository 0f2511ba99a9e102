import { describe, expect, test } from 'vitest';
import {
  analyserDate,
  convertirDateIso,
  dateDuJour,
  masquerSaisieDate,
  segmentDate,
  validerSaisieDate,
} from './dates';

const FORMAT = 'Format attendu : JJ/MM/AAAA (ex. 20/11/2026).';
const MOIS = 'Le mois doit être compris entre 01 et 12.';
const ANNEE = "L'année doit être comprise entre 1900 et 2100.";
const JOUR = 'Le jour doit être compris entre 01 et 31.';
const OBLIGATOIRE = 'La date est obligatoire (format JJ/MM/AAAA).';
const inexistante = (texte: string) => `La date ${texte} n'existe pas dans le calendrier.`;

describe('analyserDate', () => {
  test.each([
    [' 20/11/2026 ', '2026-11-20'],
    ['\u00a0\t20/11/2026\n', '2026-11-20'],
    ['29/02/2000', '2000-02-29'],
    ['29/02/2024', '2024-02-29'],
    ['01/01/1900', '1900-01-01'],
    ['31/12/2100', '2100-12-31'],
    ['30/04/2026', '2026-04-30'],
  ])('%j is valid with iso %s', (texte, iso) => {
    expect(analyserDate(texte)).toEqual({ valide: true, iso });
  });

  test.each([
    ['20-11-2026', FORMAT],
    ['2026-11-20', FORMAT],
    ['1/11/2026', FORMAT],
    ['20/11/26', FORMAT],
    ['20/11/2026x', FORMAT],
    ['', FORMAT],
    ['٢٠/١١/٢٠٢٦', FORMAT],
    ['29/02/1900', inexistante('29/02/1900')],
    ['29/02/2100', inexistante('29/02/2100')],
    ['29/02/2026', inexistante('29/02/2026')],
    ['30/02/2024', inexistante('30/02/2024')],
    ['31/04/2026', inexistante('31/04/2026')],
    ['00/05/2026', inexistante('00/05/2026')],
    [' 31/06/2026 ', inexistante('31/06/2026')],
    ['15/13/1850', MOIS],
    ['15/00/2026', MOIS],
    ['15/12/1899', ANNEE],
    ['01/01/2101', ANNEE],
  ])('%j gives %j', (texte, erreur) => {
    expect(analyserDate(texte)).toEqual({ valide: false, erreur });
  });
});

describe('convertirDateIso', () => {
  test.each([
    ['2026-11-20T08:15:00.000Z', '20/11/2026'],
    ['2026-11-20', '20/11/2026'],
    ['  2026-11-20 ', '20/11/2026'],
    ['2026-13-45', '45/13/2026'],
    [' hier ', ' hier '],
    ['20/11/2026', '20/11/2026'],
    ['26-11-20', '26-11-20'],
    ['', ''],
  ])('%j gives %j', (texte, attendu) => {
    expect(convertirDateIso(texte)).toBe(attendu);
  });
});

describe('dateDuJour', () => {
  test('writes the local day and month on two digits', () => {
    expect(dateDuJour(new Date(2026, 0, 5, 12, 0))).toBe('05/01/2026');
    expect(dateDuJour(new Date(2026, 10, 20, 23, 59))).toBe('20/11/2026');
  });

  test('already gives the new day just after local midnight', () => {
    expect(dateDuJour(new Date(2026, 11, 1, 0, 5))).toBe('01/12/2026');
  });
});

describe('segmentDate', () => {
  test.each([
    [0, [0, 2]],
    [2, [0, 2]],
    [3, [3, 5]],
    [5, [3, 5]],
    [6, [6, 10]],
    [10, [6, 10]],
    [25, [6, 10]],
  ])('caret %i selects %j', (position, segment) => {
    expect(segmentDate(position)).toEqual(segment);
  });
});

describe('masquerSaisieDate', () => {
  test.each([
    ['', ''],
    ['2', '2'],
    ['20', '20'],
    ['201', '20/1'],
    ['2011', '20/11'],
    ['20112', '20/11/2'],
    ['20112026', '20/11/2026'],
    ['2011202699', '20/11/2026'],
    ['20.11.2026', '20/11/2026'],
    ['20/11/', '20/11'],
    ['ab2c0', '20'],
    ['2026-11-20', '20/11/2026'],
    [' 2026-11-20T08:15:00Z', '20/11/2026'],
  ])('%j gives %j', (texte, attendu) => {
    expect(masquerSaisieDate(texte)).toBe(attendu);
  });
});

describe('validerSaisieDate', () => {
  test.each([
    ['3', false],
    ['12/1', false],
    ['20/11/20', false],
    ['', false],
    ['   ', false],
    ['20/11/2026', true],
  ])('%j is acceptable while typing (required: %s)', (texte, obligatoire) => {
    expect(validerSaisieDate(texte, obligatoire).valide).toBe(true);
  });

  test.each([
    ['32', false, JOUR],
    ['00', false, JOUR],
    ['12/13', false, MOIS],
    ['12/00/2', false, MOIS],
    ['31/02/2026', false, inexistante('31/02/2026')],
    ['15/12/1899', false, ANNEE],
    ['', true, OBLIGATOIRE],
    [' \t', true, OBLIGATOIRE],
  ])('%j (required: %s) gives %j', (texte, obligatoire, erreur) => {
    expect(validerSaisieDate(texte, obligatoire)).toEqual({ valide: false, erreur });
  });

  test('a complete date takes the strict check and its iso form', () => {
    expect(validerSaisieDate(' 29/02/2000 ')).toEqual({ valide: true, iso: '2000-02-29' });
  });
});
