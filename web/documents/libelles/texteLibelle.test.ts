import { describe, expect, it } from 'vitest';
import { largeurTexteEm, majusculeInitiale, nettoyerFinLibelle } from './texteLibelle';

describe('largeurTexteEm', () => {
  it.each([
    ['Statut', 2.97],
    ['Statut *', 3.82],
    ['Indice', 2.78],
    ['', 0],
    ['MW@#%', 4.5],
    ["Il1!.,;:'’|()[] ", 4.96],
    ['ÉÀÇ', 1.98],
    ['mw', 1.52],
    ['frtj-/', 2.46],
    ['éœ€', 1.62],
  ])('"%s" measures %s em', (texte, attendu) => {
    expect(largeurTexteEm(texte)).toBe(attendu);
  });
});

describe('majusculeInitiale', () => {
  it.each([
    ['  sacs / unités ', 'Sacs / unités'],
    ['équipe', 'Équipe'],
    ['', ''],
    ['   ', ''],
  ])('"%s" gives "%s"', (texte, attendu) => {
    expect(majusculeInitiale(texte)).toBe(attendu);
  });
});

describe('nettoyerFinLibelle', () => {
  it.each([
    ['Budget préparation &', 'Budget préparation'],
    ['Budget / , :', 'Budget'],
    ['Suite…', 'Suite'],
    ['Suite ...', 'Suite'],
    ['Surface plantée et', 'Surface plantée'],
    ['Engrais pour', 'Engrais'],
    ["Date de l'", 'Date de'],
    ['Date d’', 'Date'],
    ['Reste à', 'Reste à'],
    ['Sacs  de  riz', 'Sacs de riz'],
    ['Et', 'Et'],
    ['Prix de la', 'Prix de'],
  ])('"%s" gives "%s"', (texte, attendu) => {
    expect(nettoyerFinLibelle(texte)).toBe(attendu);
  });
});
