import { describe, expect, it } from 'vitest';
import { messageSortieDate, saisirDate } from './saisieDate';

const JOUR = 'Le jour doit être compris entre 01 et 31.';
const MOIS = 'Le mois doit être compris entre 01 et 12.';
const ANNEE = "L'année doit être comprise entre 1900 et 2100.";
const FORMAT = 'Format attendu : JJ/MM/AAAA (ex. 20/11/2026).';
const OBLIGATOIRE = 'La date est obligatoire (format JJ/MM/AAAA).';
const inexistante = (texte: string) => `La date ${texte} n'existe pas dans le calendrier.`;

/** Types the keys one by one as the input would: each change gets the previous masked text plus the key. */
function taper(touches: string, obligatoire = false) {
  let texte = '';
  let message: string | undefined;
  for (const touche of touches) ({ texte, message } = saisirDate(texte + touche, obligatoire));
  return { texte, message };
}

describe('typing a date', () => {
  it.each([
    ['2', '2', undefined],
    ['20', '20', undefined],
    ['201', '20/1', undefined],
    ['2011', '20/11', undefined],
    ['20112', '20/11/2', undefined],
    ['2011202', '20/11/202', undefined],
    ['20112026', '20/11/2026', undefined],
    ['201120269', '20/11/2026', undefined],
    ['2a0b1c1', '20/11', undefined],
    ['32', '32', JOUR],
    ['00', '00', JOUR],
    ['3113', '31/13', MOIS],
    ['3100', '31/00', MOIS],
    ['31022026', '31/02/2026', inexistante('31/02/2026')],
    ['29022028', '29/02/2028', undefined],
    ['29022026', '29/02/2026', inexistante('29/02/2026')],
    ['29022000', '29/02/2000', undefined],
    ['29022100', '29/02/2100', inexistante('29/02/2100')],
    ['31042026', '31/04/2026', inexistante('31/04/2026')],
    ['01011899', '01/01/1899', ANNEE],
    ['01012101', '01/01/2101', ANNEE],
  ])('keys %s show %s', (touches, texte, message) => {
    expect(taper(touches)).toEqual({ texte, message });
  });

  it.each([
    ['2026-11-20', '20/11/2026', undefined],
    [' 2026-02-31T10:00:00Z', '31/02/2026', inexistante('31/02/2026')],
    ['20.11.2026', '20/11/2026', undefined],
    ['20 / 11 / 2026 et plus 99', '20/11/2026', undefined],
    ['le 1er mai', '1', undefined],
  ])('pasting %s gives %s', (colle, texte, message) => {
    expect(saisirDate(colle, false)).toEqual({ texte, message });
  });

  it('emptying a required field says so at once; an optional one clears the message', () => {
    expect(saisirDate('', true)).toEqual({ texte: '', message: OBLIGATOIRE });
    expect(saisirDate('', false)).toEqual({ texte: '' });
  });
});

describe('leaving the input', () => {
  it.each([
    ['20/11', false, FORMAT],
    ['20/11/2026', true, undefined],
    ['31/02/2026', false, inexistante('31/02/2026')],
    ['  ', true, OBLIGATOIRE],
    ['', false, undefined],
    ['01/01/1899', false, ANNEE],
  ])('%j (required %s) gives %s', (valeur, obligatoire, message) => {
    expect(messageSortieDate(valeur, obligatoire)).toBe(message);
  });
});
