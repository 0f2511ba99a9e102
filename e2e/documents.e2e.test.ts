import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, test } from 'vitest';
import { routeChromium } from './essais/routeChromium';

// The document layer in Debian's Chromium: the PDF engine as the built page loads
// it, and the print page printed by the browser itself (page.pdf), both A4
// orientations. PDFs and page images stay under e2e/.sortie/documents/.
const SORTIE = resolve(import.meta.dirname, '.sortie/documents');
const LIGNES = 60;

const route = routeChromium({
  servir: {
    pageVite: 'documents',
    // The documents layer draws with React as well as the PDF engine.
    dependances: ['react', 'react-dom/client', 'react/jsx-runtime', 'react/jsx-dev-runtime', 'pdfmake/build/pdfmake', 'pdfmake/build/vfs_fonts'],
  },
});
let page: Page;
const erreursPage: string[] = [];

beforeAll(async () => {
  mkdirSync(SORTIE, { recursive: true });
  page = await route.nouvellePage({ acceptDownloads: true });
  page.on('pageerror', (e) => erreursPage.push(String(e)));
  await page.goto(route.url);
  // The dev server may reload the page once when it has finished bundling the PDF
  // engine, even just after a first rendering: renderings retried until two in a row,
  // a few seconds apart, find the same page leave a settled one.
  for (let essai = 0; ; essai += 1) {
    try {
      await page.waitForFunction(() => typeof window.rendreExemple === 'function');
      await page.evaluate(() => window.rendreExemple('fiche', 'portrait'));
      await page.evaluate(() => ((window as { talmorPageStable?: boolean }).talmorPageStable = true));
      await page.waitForTimeout(3_000);
      if (await page.evaluate(() => (window as { talmorPageStable?: boolean }).talmorPageStable === true)) break;
      throw new Error('La page de test a été rechargée.');
    } catch (erreur) {
      if (essai >= 3) throw erreur;
      await page.waitForLoadState('load');
    }
  }
});

interface Mot {
  page: number;
  texte: string;
  xMax: number;
  yMax: number;
}

interface LecturePdf {
  pages: number;
  largeur: number;
  hauteur: number;
  mots: Mot[];
  texte: (page: number) => string;
}

function lire(nom: string, octets: Buffer): LecturePdf {
  const fichier = resolve(SORTIE, `${nom}.pdf`);
  writeFileSync(fichier, octets);
  execFileSync('pdftoppm', ['-r', '50', '-png', fichier, resolve(SORTIE, nom)]);
  const info = execFileSync('pdfinfo', [fichier], { encoding: 'utf8' });
  const [, largeur, hauteur] = /Page size:\s+([\d.]+) x ([\d.]+)/.exec(info)!;
  const boites = execFileSync('pdftotext', ['-bbox', fichier, '-'], { encoding: 'utf8' });
  const mots: Mot[] = [];
  let numero = 0;
  for (const ligne of boites.split('\n')) {
    if (ligne.includes('<page ')) numero += 1;
    const m = /<word xMin="[\d.]+" yMin="[\d.]+" xMax="([\d.]+)" yMax="([\d.]+)">(.*)<\/word>/.exec(ligne);
    if (m) mots.push({ page: numero, xMax: Number(m[1]), yMax: Number(m[2]), texte: m[3] });
  }
  return {
    pages: Number(/Pages:\s+(\d+)/.exec(info)?.[1]),
    largeur: Number(largeur),
    hauteur: Number(hauteur),
    mots,
    texte: (n) => execFileSync('pdftotext', ['-f', String(n), '-l', String(n), fichier, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' '),
  };
}

const reference = (n: number) => `VAG-2026-${String(n).padStart(4, '0')}`;

describe.each(['portrait', 'landscape'] as const)('print page in %s, printed by Chromium', (orientation) => {
  let pdf: LecturePdf;

  beforeAll(async () => {
    // Its first row holds a 93-character word, which must not push the table off the page.
    const html = await page.evaluate(([o, n]) => window.htmlExemple('liste-mot-long', o, n), [orientation, LIGNES] as const);
    const impression = await route.navigateur.newPage();
    await impression.setContent(html);
    pdf = lire(`impression-liste-${orientation}`, await impression.pdf({ preferCSSPageSize: true, printBackground: true }));
    await impression.close();
  });

  test('is A4 in its orientation, over several pages', () => {
    const [largeur, hauteur] = orientation === 'portrait' ? [595, 842] : [842, 595];
    expect(Math.round(pdf.largeur)).toBe(largeur);
    expect(Math.round(pdf.hauteur)).toBe(hauteur);
    expect(pdf.pages).toBeGreaterThan(1);
  });

  test('repeats the table heading on every page', () => {
    for (let n = 1; n <= pdf.pages; n += 1) expect(pdf.texte(n), `page ${n}`).toContain('bordereau');
  });

  test('never cuts a row in half: each record stands whole on one page', () => {
    // Without white space and hyphens: a reference wrapped at a hyphen reads whole
    // (pdftotext drops a hyphen that ends a line).
    const compacter = (texte: string) => texte.replace(/[\s-]+/g, '');
    const pages = Array.from({ length: pdf.pages }, (_, i) => compacter(pdf.texte(i + 1)));
    for (let n = 1; n <= LIGNES; n += 1) {
      const ou = pages.flatMap((texte, i) => (texte.includes(compacter(reference(n))) ? [i] : []));
      expect(ou, reference(n)).toHaveLength(1);
      // The buyer's cell ends with the record number: the row's middle is on the same page.
      expect(pages[ou[0]], reference(n)).toMatch(new RegExp(`n°${n}(?!\\d)`));
    }
    expect(pages[pages.length - 1]).toContain('TOTAL');
  });

  test('puts no text outside the page', () => {
    expect(pdf.mots.length).toBeGreaterThan(500);
    for (const mot of pdf.mots) {
      expect(mot.xMax, mot.texte).toBeLessThanOrEqual(pdf.largeur);
      expect(mot.yMax, mot.texte).toBeLessThanOrEqual(pdf.hauteur);
    }
  });
});

describe('PDF engine in the browser', () => {
  test.each(['portrait', 'landscape'] as const)('renders the sample list in %s with every character', async (orientation) => {
    const base64 = await page.evaluate((o) => window.rendreExemple('liste', o, 40), orientation);
    const pdf = lire(`pdf-liste-${orientation}`, Buffer.from(base64, 'base64'));
    expect(pdf.pages).toBeGreaterThan(1);
    for (let n = 1; n <= pdf.pages; n += 1) expect(pdf.texte(n)).toContain(`A4 ${orientation === 'portrait' ? 'Portrait' : 'Paysage'} · Page ${n} sur ${pdf.pages}`);
    expect(pdf.texte(1)).toContain('Coopérative « Œuvre');
  });

  test('renders the help page with the narrow no-break space drawn', async () => {
    const base64 = await page.evaluate(() => window.rendreExemple('guide', 'portrait'));
    const pdf = lire('pdf-guide', Buffer.from(base64, 'base64'));
    expect(pdf.texte(1)).toContain('Surface : 12 500 m² — soit 1,25 ha');
  });

  test('turns an engine error into a rejection instead of waiting for ever', async () => {
    expect(await page.evaluate(() => window.rendreCasse())).not.toBe('aucune erreur');
  });

  test('leaves no error in the page', () => {
    expect(erreursPage).toEqual([]);
  });

  test('saves one file for two quick presses on "Enregistrer PDF"', async () => {
    const telechargements: string[] = [];
    page.on('download', (d) => telechargements.push(d.suggestedFilename()));
    const messages = await page.evaluate(() => window.exporterDeuxFois());
    await page.waitForTimeout(500);
    expect(messages).toEqual(['Fichier « fiche-a.pdf » téléchargé.', 'Fichier « fiche-a.pdf » téléchargé.']);
    expect(telechargements).toEqual(['fiche-a.pdf']);
  });
});
