// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { documentTest, IMAGES_TEST, structureTest } from '../essais/documentsEssai';
import type { OptionsDocument } from '../modele/types';
import { construireHtmlImpression, echapperHtml } from './htmlImpression';

const page = (options: OptionsDocument) => new DOMParser().parseFromString(construireHtmlImpression(options), 'text/html');
const grille = (lignes: number): Partial<OptionsDocument> => ({
  entetes: ['Réf.', 'Montant'],
  lignes: Array.from({ length: lignes }, (_, r) => [`R${r}`, `${r} FCFA`]),
  alignements: ['center', 'right'],
});

describe('echapperHtml', () => {
  it.each([
    ['<b>"A & B"</b>', '&lt;b&gt;&quot;A &amp; B&quot;&lt;/b&gt;'],
    [12, '12'],
    [undefined, ''],
    [null, ''],
    ["l'été", "l'été"],
  ])('%j gives %j', (valeur, attendu) => {
    expect(echapperHtml(valeur)).toBe(attendu);
  });
});

describe('construireHtmlImpression', () => {
  it('is a French, self-contained page whose texts are never read as markup', () => {
    const html = construireHtmlImpression(documentTest({ titre: 'Ventes <script>alert(1)</script> & co', ...grille(1), lignes: [['<img src=x onerror=alert(1)>', '"']] }));
    expect(html.startsWith('<!DOCTYPE html><html lang="fr"><head><meta charset="utf-8"><title>Ventes &lt;script&gt;')).toBe(true);
    const doc = new DOMParser().parseFromString(html, 'text/html');
    expect(doc.querySelector('h1')?.textContent).toBe('Ventes <script>alert(1)</script> & co');
    expect(doc.querySelectorAll('script, img, link, iframe')).toHaveLength(0);
    expect(doc.querySelector('tbody td')?.textContent).toBe('<img src=x onerror=alert(1)>');
    expect(html).not.toMatch(/https?:|url\(/);
  });

  it('shows neither the subtitle nor the levels under the name', () => {
    const doc = page(documentTest({ sousTitre: 'Sous-titre visible ailleurs', structure: structureTest({ nomOrganisme: 'Domaine', niveaux: ['Niveau 1'] }) }));
    expect(doc.body.textContent).not.toContain('Sous-titre visible ailleurs');
    expect(doc.body.textContent).not.toContain('Niveau 1');
    expect(doc.querySelector('.org')?.textContent).toBe('Domaine');
  });

  it.each([
    ['with mentions and a reference', { reference: 'R-1' }, 'République du Congo\nDevise : FCFA (XAF)\nRéf. : R-1\nDate : 14/12/2026'],
    ['without mentions: the first line stays empty', { structure: structureTest({ mentionsDroite: '' }) }, '\nDate : 14/12/2026'],
  ])('header meta %s', (_nom, autres, attendu) => {
    expect(page(documentTest(autres)).querySelector('.meta')?.textContent).toBe(attendu);
  });

  it.each([
    ['landscape', '11px', 'repeat(3,1fr)', '10mm'],
    ['portrait', '12px', 'repeat(2,1fr)', '12mm'],
  ] as const)('a %s page sets its table in %s and its pairs in %s', (orientation, taille, grilleCss, marge) => {
    const style = page(documentTest({ orientation })).querySelector('style')?.textContent ?? '';
    expect(style).toContain(`@page{size:A4 ${orientation};margin:${marge}}`);
    expect(style).toContain(`font-size:${taille};table-layout:auto`);
    expect(style).toContain(`grid-template-columns:${grilleCss}`);
    expect(page(documentTest({ orientation })).querySelector('.ftr')?.textContent).toBe(`A4 ${orientation === 'landscape' ? 'Paysage' : 'Portrait'} · Page 1 sur 1`);
  });

  it('keeps the totals row grey whatever its position, after striped rows', () => {
    const doc = page(documentTest({ ...grille(3), ligneTotaux: ['TOTAL', '3 FCFA'], densiteTableau: 'compact' }));
    const lignes = doc.querySelectorAll('tbody tr');
    expect(lignes).toHaveLength(4);
    const totaux = lignes[3];
    expect(totaux.className).toBe('tot');
    expect([...totaux.querySelectorAll('td')].map((td) => [td.getAttribute('style'), td.querySelector('b')?.textContent])).toEqual([
      ['text-align:center;vertical-align:middle;padding:6px 9px', 'TOTAL'],
      ['text-align:right;vertical-align:middle;padding:6px 9px', '3 FCFA'],
    ]);
    const style = doc.querySelector('style')?.textContent ?? '';
    expect(style.indexOf('tbody tr.tot td{background:#E4E7EC}')).toBeGreaterThan(style.indexOf('tbody tr:nth-child(even) td{background:#F8FAFC}'));
  });

  it('aligns and pads each cell from its entry, else from its column and the density', () => {
    const doc = page(
      documentTest({
        ...grille(1),
        alignementsEntetes: [{ h: 'left', v: 'bottom', pad: 'confort' }, {}],
        alignementsCellules: [[{ v: 'top' }, { h: 'center', pad: 'compact' }]],
      }),
    );
    const styles = [...doc.querySelectorAll('th, td')].map((c) => c.getAttribute('style'));
    expect(styles).toEqual([
      'text-align:left;vertical-align:bottom;padding:14px 16px',
      'text-align:right;vertical-align:middle;padding:10px 12px',
      'text-align:center;vertical-align:top;padding:10px 12px',
      'text-align:center;vertical-align:middle;padding:6px 9px',
    ]);
  });

  it('lets only a cell holding an overlong word break it anywhere', () => {
    const doc = page(documentTest({ entetes: ['Code', 'Note'], lignes: [['A'.repeat(25), 'mots courts ordinaires']] }));
    const [long, court] = [...doc.querySelectorAll('td')].map((td) => td.getAttribute('style') ?? '');
    expect(long.endsWith(';overflow-wrap:anywhere')).toBe(true);
    expect(court).not.toContain('anywhere');
  });

  it('has no table without headings', () => {
    expect(page(documentTest({ entetes: [], lignes: [['x']] })).querySelector('table')).toBeNull();
  });

  it('lays out pairs, sections and the amount in words', () => {
    const doc = page(
      documentTest({
        pairesFiche: [
          { libelle: 'Montant', valeur: '1 000 FCFA', estMontant: true },
          { libelle: 'Note', valeur: 'Longue', pleineLargeur: true },
        ],
        sections: [{ titre: 'Aide', encadre: 'juridique', paragraphes: ['a', 'b'], points: ['p'], tableau: { entetes: ['H'], lignes: [['1']] } }],
        mentionSommeEnLettres: 'Mille francs CFA',
      }),
    );
    expect([...doc.querySelectorAll('.fbox')].map((b) => b.className)).toEqual(['fbox amt', 'fbox full']);
    expect(doc.querySelector('.sec-box.juridique h3')?.textContent).toBe('Aide');
    expect(doc.querySelectorAll('.sec-box p')).toHaveLength(2);
    expect(doc.querySelector('.sec-box td')?.getAttribute('style')).toBeNull();
    expect(doc.querySelector('.somme-box')?.textContent).toBe('Arrêté le présent document à la somme de : Mille francs CFA.');
  });

  it.each([
    ['no image', {}, [], 'Signature et cachet'],
    ['a signature and a stamp', { apposerSignature: true, signatureDataUrl: IMAGES_TEST.jpeg, apposerCachet: true, cachetDataUrl: IMAGES_TEST.webp }, ['Signature', 'Cachet'], 'Signature importée'],
  ])('signature block with %s', (_nom, structure, images, mention) => {
    const signe = page(documentTest({ signable: true, structure: structureTest({ signataireTitre: 'M.', signataireNom: 'Ngoma', ...structure }) })).querySelector('.sign')!;
    expect([...signe.querySelectorAll('img')].map((i) => i.alt)).toEqual(images);
    expect(signe.textContent).toContain(mention);
    expect(signe.textContent).toContain('Fait à Brazzaville, le 14/12/2026');
    expect(signe.textContent).toContain('M. Ngoma');
  });

  it('has no signature block on a document that is not signed', () => {
    expect(page(documentTest({ signable: false })).querySelector('.sign')).toBeNull();
  });

  // Identity images can come from a backup or a sync package: only sound data URLs go in.
  it.each([
    ['an attribute break-out', `${IMAGES_TEST.png}" onload="alert(1)`],
    ['a script address', 'javascript:alert(1)'],
    ['an SVG document', 'data:image/svg+xml;base64,PHN2ZyBvbmxvYWQ9YWxlcnQoMSk+'],
    ['an outside address', 'https://exemple.org/pixel.png'],
    ['an HTML data URL', 'data:text/html;base64,PHNjcmlwdD4='],
  ])('leaves out an image that is %s', (_nom, url) => {
    const html = construireHtmlImpression(
      documentTest({
        signable: true,
        structure: structureTest({ afficherLogo: true, logoDataUrl: url, apposerSignature: true, signatureDataUrl: url, apposerCachet: true, cachetDataUrl: url }),
      }),
    );
    const doc = new DOMParser().parseFromString(html, 'text/html');
    expect(doc.querySelectorAll('img')).toHaveLength(0);
    expect(doc.querySelectorAll('[onload], [onerror]')).toHaveLength(0);
    expect(doc.querySelector('.sign')?.textContent).toContain('Signature et cachet');
  });

  it.each(['png', 'jpeg', 'webp'] as const)('puts in a %s logo', (type) => {
    const doc = page(documentTest({ structure: structureTest({ afficherLogo: true, logoDataUrl: IMAGES_TEST[type] }) }));
    expect(doc.querySelector('.logo img')?.getAttribute('src')).toBe(IMAGES_TEST[type]);
    expect(doc.querySelector('.logo img')?.getAttribute('alt')).toBe('Logo');
  });
});
