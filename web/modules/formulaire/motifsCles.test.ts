import { describe, expect, it } from 'vitest';
import { motDansLibelle } from './motifsCles';

describe('motDansLibelle', () => {
  // The whole-word test as first written, with a look-behind: the table below must
  // give the same answers through the pattern that older browsers accept.
  const avecRegardArriere = (source: string) => new RegExp(`(?<![\\p{L}\\d_])(?:${source})(?![\\p{L}\\d_])`, 'iu');

  it.each<[string, string, string, boolean]>([
    ['the word alone', 'âge|age', 'Âge', true],
    ['the word first', 'âge|age', 'Âge du chef', true],
    ['the word last, after an apostrophe', 'âge|age', 'L’âge', true],
    ['the word between punctuation', 'âge|age', 'Chef (âge)', true],
    ['the word after a hyphen', 'âge|age', 'Tranche-âge', true],
    ['inside a word', 'âge|age', 'Stockage', false],
    ['after an accented letter', 'âge|age', 'Éage', false],
    ['before a letter', 'âge|age', 'Agenda', false],
    ['after a digit', 'âge|age', '2age', false],
    ['before a digit', 'âge|age', 'age2', false],
    ['after "_"', 'âge|age', 'moyen_age', false],
    ['before "_"', 'âge|age', 'age_moyen', false],
    ['a second, whole, occurrence after one inside a word', 'âge|age', 'Stockage et âge', true],
    ['case is ignored', 'adresse', 'ADRESSE POSTALE', true],
    ['spaces inside the pattern', 'nom\\s+complet', 'Nom  complet du chef', true],
    ['an alternation with a class', 'ville|commune|localit[ée]|t[ée]l[ée]phone', 'Numero de Telephone', true],
    ['an alternation inside a word', 'ville|commune|localit[ée]|t[ée]l[ée]phone', 'Intercommunal', false],
    ['empty text', 'adresse', '', false],
  ])('%s', (_cas, source, libelle, attendu) => {
    expect(motDansLibelle(source).test(libelle)).toBe(attendu);
    expect(avecRegardArriere(source).test(libelle)).toBe(attendu);
  });

  it('builds no look-behind, which older phone browsers refuse when the page loads', () => {
    expect(motDansLibelle('adresse').source).not.toMatch(/\(\?<[=!]/);
  });
});
