import { describe, expect, it } from 'vitest';
import { famillePolices, trouverMagasin } from './moteurPdf';

describe('font store of the PDF engine', () => {
  const magasin = { 'Roboto-Regular.ttf': 'AAEA', 'Roboto-Medium.ttf': 'AAEA' };

  it.each([
    ['the module itself', magasin, magasin],
    ['a nested pdfMake.vfs', { pdfMake: { vfs: magasin } }, magasin],
    ['a nested vfs', { vfs: magasin }, magasin],
    ['anything else', { autre: 1 }, {}],
    ['nothing', undefined, {}],
  ])('is found in %s', (_nom, module, attendu) => {
    expect(trouverMagasin(module)).toEqual(attendu);
  });

  it('draws a missing face with the regular one', () => {
    expect(famillePolices(magasin)).toEqual({
      normal: 'Roboto-Regular.ttf',
      bold: 'Roboto-Medium.ttf',
      italics: 'Roboto-Regular.ttf',
      bolditalics: 'Roboto-Regular.ttf',
    });
  });
});
