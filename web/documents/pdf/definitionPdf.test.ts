import { describe, expect, it } from 'vitest';
import type { AlignementCellule } from '../modele/types';
import type { OptionsDocument, PaireFiche } from '../modele/types';
import { documentTest, IMAGES_TEST, structureTest } from '../essais/documentsEssai';
import { blocsPairesFiche } from './blocsPdf';
import { construireDefinitionPdf } from './definitionPdf';
import { margeAlignementPdf } from './tableauPdf';

type Bloc = Record<string, any>;
const contenu = (options: OptionsDocument) => construireDefinitionPdf(options).content as Bloc[];
const tableau = (options: OptionsDocument) => contenu(options).find((b) => b.table && b.table.headerRows === 1)!;
const textes = (valeur: unknown): string[] => {
  if (typeof valeur === 'string') return [valeur];
  if (Array.isArray(valeur)) return valeur.flatMap(textes);
  if (valeur && typeof valeur === 'object') return Object.entries(valeur).flatMap(([cle, v]) => (cle === 'image' ? [] : textes(v)));
  return [];
};
const grille = (n: number, lignes = 3): Partial<OptionsDocument> => ({
  entetes: Array.from({ length: n }, (_, i) => `Col ${i}`),
  lignes: Array.from({ length: lignes }, (_, r) => Array.from({ length: n }, (_, i) => `${r}-${i}`)),
});

describe('construireDefinitionPdf: page', () => {
  it.each([
    [undefined, 'portrait', 9, 399, 539],
    ['portrait', 'portrait', 9, 399, 539],
    ['landscape', 'landscape', 8.5, 582, 786],
  ] as const)('orientation %s: %s, %s pt, stripe split at %s of %s', (orientation, attendue, taille, bleu, largeur) => {
    const d = construireDefinitionPdf(documentTest({ orientation }));
    expect(d).toMatchObject({
      pageSize: 'A4',
      pageOrientation: attendue,
      pageMargins: [28, 28, 28, 42],
      styles: { titre: { fontSize: 13.5, bold: true, color: '#111318' } },
      defaultStyle: { font: 'Roboto', fontSize: taille, color: '#111318' },
    });
    const [bande, , filets] = d.content as Bloc[];
    expect(bande.canvas).toEqual([
      { type: 'rect', x: 0, y: 0, w: bleu, h: 5, color: '#1D3F91' },
      { type: 'rect', x: bleu, y: 0, w: largeur - bleu, h: 5, color: '#E8A808' },
    ]);
    expect(filets.canvas.map((l: Bloc) => [l.x2, l.y1, l.lineWidth, l.lineColor])).toEqual([
      [largeur, 0, 1.5, '#1D3F91'],
      [largeur, 3, 0.8, '#E8A808'],
    ]);
  });

  it.each([
    ['portrait', 2, 7, 'A4 Portrait · Page 2 sur 7'],
    ['landscape', 1, 1, 'A4 Paysage · Page 1 sur 1'],
  ] as const)('footer in %s', (orientation, page, total, texte) => {
    const pied = (construireDefinitionPdf(documentTest({ orientation })).footer as (p: number, t: number) => Bloc)(page, total);
    expect(pied.margin).toEqual([28, 8, 28, 16]);
    expect(pied.columns[0].text).toBe('');
    expect(pied.columns[1]).toMatchObject({ text: texte, fontSize: 7.5, color: '#5A6070' });
  });

  it('upper-cases the title and spaces it by the subtitle', () => {
    const [, , , titre, sousTitre] = contenu(documentTest({ titre: 'Œuvre à rendre', sousTitre: 'Détail' }));
    expect(titre).toMatchObject({ text: 'ŒUVRE À RENDRE', style: 'titre', alignment: 'center', margin: [0, 0, 0, 4] });
    expect(sousTitre).toMatchObject({ text: 'Détail', fontSize: 8.5, color: '#475569', margin: [0, 0, 0, 12] });
    expect(contenu(documentTest({ sousTitre: '' }))[3].margin).toEqual([0, 0, 0, 12]);
  });
});

describe('construireDefinitionPdf: header', () => {
  const colonnes = (options: OptionsDocument) => contenu(options)[1].columns as Bloc[];
  const lignes = (colonne: Bloc) => colonne.stack.map((l: Bloc) => l.text);

  it.each([
    ['mentions and date', { reference: undefined }, ['République du Congo\nDevise : FCFA (XAF)', 'Date : 14/12/2026']],
    ['with a reference', { reference: 'FIC-TVX' }, ['République du Congo\nDevise : FCFA (XAF)', 'Réf. : FIC-TVX', 'Date : 14/12/2026']],
    ['without mentions', { reference: 'R1', structure: structureTest({ mentionsDroite: '' }) }, ['Réf. : R1', 'Date : 14/12/2026']],
  ])('right column: %s', (_nom, autres, attendu) => {
    const droite = colonnes(documentTest(autres))[2];
    expect(lignes(droite)).toEqual(attendu);
    expect(droite).toMatchObject({ alignment: 'right', fontSize: 8.5, color: '#334155' });
  });

  it('lists the name and the non-empty levels on the left', () => {
    const gauche = colonnes(documentTest({ structure: structureTest({ nomOrganisme: 'Domaine', niveaux: ['Nord', ' ', 'Ventes'] }) }))[0];
    expect(lignes(gauche)).toEqual(['Domaine', 'Nord', 'Ventes']);
    expect(gauche).toMatchObject({ fontSize: 9.5, bold: true, color: '#1D3F91' });
  });

  it.each([
    ['switched on without an image', { afficherLogo: true }, undefined],
    ['switched off', { afficherLogo: false, logoDataUrl: IMAGES_TEST.png }, undefined],
    ['on with a WebP, which the rendering turns into PNG', { afficherLogo: true, logoDataUrl: IMAGES_TEST.webp }, IMAGES_TEST.webp],
    ['something else than an image', { afficherLogo: true, logoDataUrl: 'javascript:alert(1)' }, undefined],
    ['on with a PNG', { afficherLogo: true, logoDataUrl: IMAGES_TEST.png }, IMAGES_TEST.png],
  ])('logo %s', (_nom, structure, image) => {
    const centre = colonnes(documentTest({ structure: structureTest(structure) }))[1];
    expect(centre.width).toBe(108);
    expect(centre.image).toBe(image);
    if (image) expect(centre).toMatchObject({ fit: [96, 54], alignment: 'center' });
    else expect(centre.text).toBe('');
  });
});

describe('construireDefinitionPdf: table', () => {
  it.each([
    ['portrait', 6, 8.2],
    ['portrait', 5, 9],
    ['landscape', 8, 8],
    ['landscape', 7, 8.5],
  ] as const)('%s with %s columns is set in %s pt', (orientation, n, taille) => {
    expect(tableau(documentTest({ orientation, ...grille(n) })).fontSize).toBe(taille);
  });

  it.each([
    ['portrait', 'compact', 3.5, 3],
    ['portrait', 'normal', 4.5, 4.8],
    ['portrait', 'confort', 7, 7.2],
    ['portrait', undefined, 4.5, 4.8],
    ['landscape', 'compact', 3.5, 3],
    ['landscape', 'normal', 5, 4.8],
    ['landscape', 'confort', 7.5, 7.2],
  ] as const)('%s density %s pads %s horizontally and %s vertically', (orientation, densiteTableau, h, v) => {
    const { layout } = tableau(documentTest({ orientation, densiteTableau, ...grille(3) }));
    expect([layout.paddingLeft(0), layout.paddingRight(0), layout.paddingTop(0), layout.paddingBottom(0)]).toEqual([h, h, v, v]);
  });

  it('repeats the heading, keeps rows whole, shares widths and stripes every second row', () => {
    const t = tableau(documentTest({ ...grille(3, 4), ligneTotaux: ['Total', '', '9 FCFA'], alignements: ['left', 'center', 'right'] }));
    expect(t.table).toMatchObject({ headerRows: 1, dontBreakRows: true, widths: ['*', '*', '*'] });
    const [entete, l0, l1, l2, l3, totaux] = t.table.body as Bloc[][];
    expect(entete[1]).toMatchObject({ text: 'Col 1', bold: true, color: '#FFFFFF', fillColor: '#1D3F91', alignment: 'center' });
    expect([l0, l1, l2, l3].map((l) => l[0].fillColor)).toEqual([undefined, '#F8FAFC', undefined, '#F8FAFC']);
    expect(l1[2].alignment).toBe('right');
    expect(totaux.map((c) => [c.text, c.bold, c.fillColor, c.alignment])).toEqual([
      ['Total', true, '#E4E7EC', 'left'],
      ['', true, '#E4E7EC', 'center'],
      ['9 FCFA', true, '#E4E7EC', 'right'],
    ]);
    expect(t.margin).toEqual([0, 0, 0, 8]);
  });

  it('draws heavy outer lines and light inner ones', () => {
    const { layout, table } = tableau(documentTest(grille(3, 4)));
    const noeud = { table };
    expect([0, 1, 2, 5].map((i) => layout.hLineWidth(i, noeud))).toEqual([0.9, 0.9, 0.65, 0.9]);
    expect([0, 1, 2, 5].map((i) => layout.hLineColor(i, noeud))).toEqual(['#64748B', '#94A3B8', '#94A3B8', '#64748B']);
    expect([0, 1, 3].map((i) => layout.vLineWidth(i, noeud))).toEqual([0.9, 0.65, 0.9]);
    expect([0, 1, 3].map((i) => layout.vLineColor(i, noeud))).toEqual(['#64748B', '#94A3B8', '#64748B']);
  });

  it('aligns cells from their resolved entries before the column', () => {
    const entetes: AlignementCellule[] = [{ h: 'right', v: 'bottom', pad: 'compact' }, {}];
    const cellules: AlignementCellule[][] = [[{ h: 'center', v: 'top', pad: 'confort' }, { h: 'left', v: 'middle', pad: 'normal' }]];
    const t = tableau(documentTest({ entetes: ['A', 'B'], lignes: [['a', 'b']], alignements: ['left', 'right'], alignementsEntetes: entetes, alignementsCellules: cellules }));
    const [[ea, eb], [ca, cb]] = t.table.body as Bloc[][];
    expect([ea.alignment, ea.margin]).toEqual(['right', [0, 3, 0, 0]]);
    expect([eb.alignment, eb.margin]).toEqual(['right', undefined]);
    expect([ca.alignment, ca.margin]).toEqual(['center', [0, 0, 0, 8]]);
    expect([cb.alignment, cb.margin]).toEqual(['left', undefined]);
  });

  it('has no table at all when there are no headings, whatever the rows', () => {
    const blocs = contenu(documentTest({ entetes: [], lignes: [['x']], ligneTotaux: ['y'] }));
    expect(blocs.some((b) => b.table?.headerRows === 1)).toBe(false);
    expect(textes(blocs)).not.toContain('x');
  });
});

describe('margeAlignementPdf', () => {
  it.each([
    ['top', 'confort', [0, 0, 0, 8]],
    ['top', 'compact', [0, 0, 0, 3]],
    ['bottom', 'normal', [0, 5, 0, 0]],
    ['bottom', undefined, [0, 5, 0, 0]],
    ['middle', 'confort', [0, 4, 0, 4]],
    [undefined, 'confort', [0, 4, 0, 4]],
    ['middle', 'normal', undefined],
    ['middle', 'compact', undefined],
    [undefined, undefined, undefined],
  ])('%s with %s gives %j', (v, densite, attendu) => {
    expect(margeAlignementPdf(v, densite)).toEqual(attendu);
  });
});

describe('blocsPairesFiche', () => {
  const paires = (n: number, pleine: number[] = []): PaireFiche[] =>
    Array.from({ length: n }, (_, i) => ({ libelle: `Libellé ${i}`, valeur: `v${i}`, pleineLargeur: pleine.includes(i), estMontant: i === 1 }));
  const forme = (blocs: Bloc[]) => blocs.map((b) => (b.columns ? b.columns.map((c: Bloc) => (c.table ? 'boîte' : 'vide')) : 'pleine'));

  it.each([
    ['portrait', 5, [], [['boîte', 'boîte'], ['boîte', 'boîte'], ['boîte', 'vide']]],
    ['landscape', 5, [], [['boîte', 'boîte', 'boîte'], ['boîte', 'boîte', 'vide']]],
    ['portrait', 3, [1], [['boîte', 'vide'], 'pleine', ['boîte', 'vide']]],
    ['portrait', 0, [], []],
  ] as const)('%s with %s pairs (full width %j)', (orientation, n, pleine, attendu) => {
    expect(forme(blocsPairesFiche(paires(n, [...pleine]), orientation))).toEqual(attendu);
  });

  it('draws money pairs bold, blue and right-aligned on the money fill, labels upper-cased', () => {
    const [rangee] = blocsPairesFiche(paires(2), 'portrait') as Bloc[];
    const [ordinaire, argent] = rangee.columns.map((c: Bloc) => c.table.body[0][0]);
    expect(rangee).toMatchObject({ columnGap: 8, margin: [0, 0, 0, 6] });
    expect(ordinaire.fillColor).toBe('#F8FAFC');
    expect(ordinaire.stack[0]).toMatchObject({ text: 'LIBELLÉ 0', fontSize: 7.5, bold: true, color: '#475569' });
    expect(ordinaire.stack[1]).toMatchObject({ text: 'v0', fontSize: 9.5, color: '#111318', alignment: 'left' });
    expect(argent.fillColor).toBe('#EEF2FF');
    expect(argent.stack[1]).toMatchObject({ text: 'v1', bold: true, color: '#1D3F91', alignment: 'right' });
  });

  it('ignores the money flag in a full-width box', () => {
    const [boite] = blocsPairesFiche([{ libelle: 'Note', valeur: '12', estMontant: true, pleineLargeur: true }], 'portrait') as Bloc[];
    const cellule = boite.table.body[0][0];
    expect(cellule.fillColor).toBe('#F8FAFC');
    expect(cellule.stack[1]).toEqual({ text: '12', fontSize: 9.2, color: '#111318' });
    expect(boite.layout.paddingLeft()).toBe(7);
  });
});

describe('construireDefinitionPdf: sections, amount in words, signature', () => {
  it('frames sections by their kind and draws bullets and a small table', () => {
    const [simple, juridique, nue] = contenu(
      documentTest({
        sections: [
          { titre: 'A', encadre: 'simple', paragraphes: ['p1'], points: ['x'], tableau: { entetes: ['H'], lignes: [['1'], ['2']] } },
          { titre: 'B', encadre: 'juridique', paragraphes: [] },
          { titre: 'C', paragraphes: ['p'], points: [], tableau: { entetes: [], lignes: [['ignorée']] } },
        ],
      }),
    ).slice(4);
    expect(simple.table.body[0][0].fillColor).toBe('#F8FAFC');
    expect(simple.layout.hLineColor()).toBe('#CBD5E1');
    expect(simple.margin).toEqual([0, 3, 0, 7]);
    const pile = simple.table.body[0][0].stack as Bloc[];
    expect(pile[0]).toMatchObject({ text: 'A', bold: true, fontSize: 10.5, color: '#1D3F91' });
    expect(pile[2]).toMatchObject({ ul: ['x'], fontSize: 8.8, lineHeight: 1.3, margin: [8, 2, 0, 4] });
    expect(pile[3].table.body[2][0]).toEqual({ text: '2', fillColor: '#F8FAFC' });
    expect(juridique.table.body[0][0].fillColor).toBe('#FFFBEB');
    expect(juridique.layout.hLineColor()).toBe('#E8A808');
    expect(nue.stack).toHaveLength(2);
    expect(nue.margin).toEqual([0, 3, 0, 7]);
  });

  it('frames the amount in words', () => {
    const blocs = contenu(documentTest({ mentionSommeEnLettres: 'Mille francs CFA' }));
    const somme = blocs[blocs.length - 1];
    expect(somme.table.body[0][0]).toMatchObject({ fillColor: '#EEF2FF', fontSize: 9.2 });
    expect(somme.table.body[0][0].text).toEqual([
      { text: 'Arrêté le présent document à la somme de : ', bold: true, color: '#1D3F91' },
      { text: 'Mille francs CFA.', bold: true, color: '#111318' },
    ]);
    expect(somme.margin).toEqual([0, 6, 0, 6]);
  });

  const signature = (structure: Parameters<typeof structureTest>[0]) => {
    const blocs = contenu(documentTest({ signable: true, structure: structureTest(structure) }));
    return blocs[blocs.length - 1];
  };

  it('leaves room for a handwritten signature when no image is drawn', () => {
    const bloc = signature({ villeSignature: '', signataireFonction: '', signataireTitre: '', signataireNom: '' });
    expect(bloc).toMatchObject({ unbreakable: true, margin: [0, 18, 0, 0] });
    expect(bloc.columns[1].width).toBe(240);
    expect(textes(bloc.columns[1].stack)).toEqual(['Fait à ________, le 14/12/2026', '#475569', 'Le Responsable', 'Signature et cachet', '#5A6070']);
  });

  it('draws a stamp alone and says the signature was imported', () => {
    const bloc = signature({ apposerCachet: true, cachetDataUrl: IMAGES_TEST.png, signataireTitre: 'Dr', signataireNom: 'Ngoma' });
    const pile = bloc.columns[1].stack as Bloc[];
    expect(pile[2].columns.map((c: Bloc) => c.image ?? '')).toEqual(['', IMAGES_TEST.png, '']);
    expect(pile[2].columns[1].fit).toEqual([72, 72]);
    expect(pile[3]).toMatchObject({ text: 'Signature importée', italics: true, fontSize: 7 });
    expect(pile[4]).toMatchObject({ text: 'Dr Ngoma', bold: true, color: '#1D3F91' });
  });

  it('draws no signature block on a document that is not signed', () => {
    expect(textes(contenu(documentTest({ signable: false })))).not.toContain('Signature et cachet');
  });
});
