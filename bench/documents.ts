// Documents benchmark in Debian's Chromium, not run by the test suites:
//   npx vite-node bench/documents.ts [nombre] [tours]   (2,000 sales records, 3 rounds by default)
// Prints the medians of a landscape list document to PDF (base64) through the
// document layer and of the same cells as a bare table of the PDF engine, their
// ratio, and the print page of the same list: its build and Chromium's page.pdf.
import { resolve } from 'node:path';
import { lancerChromium } from '../e2e/essais/chromium';
import { servirPageConstruite } from './pageConstruite';
import type { MesuresDocuments } from './documents/page';

const nombre = Number(process.argv[2] ?? 2_000);
const tours = Number(process.argv[3] ?? 3);

const mediane = (valeurs: number[]) => [...valeurs].sort((a, b) => a - b)[Math.floor(valeurs.length / 2)];
const secondes = (ms: number) => `${(ms / 1000).toFixed(2)} s`;

// Timed on a production build, as the program ships it, served on loop-back.
const { url, fermer } = await servirPageConstruite(resolve(import.meta.dirname, 'documents'));
const navigateur = await lancerChromium();
try {
  const page = await navigateur.newPage();
  await page.goto(url);
  await page.waitForFunction(() => typeof window.mesurerDocuments === 'function');
  const m: MesuresDocuments = await page.evaluate(([n, t]) => window.mesurerDocuments(n, t), [nombre, tours] as const);
  const document = mediane(m.documentMs);
  const nu = mediane(m.tableauNuMs);
  console.log(`chargement du moteur PDF et des polices (une fois) : ${secondes(m.chargementMs)}`);
  console.log(`liste de ${nombre} ventes en paysage vers PDF base64 : ${secondes(document)} (${m.pagesDocument} pages, ${(m.octetsDocument / 1024).toFixed(0)} Kio en base64)`);
  console.log(`mêmes cellules en tableau nu du moteur : ${secondes(nu)} (${(m.octetsTableauNu / 1024).toFixed(0)} Kio en base64)`);
  console.log(`rapport document / tableau nu : ${(document / nu).toFixed(2)} (buts : document < 3 s, rapport < 1,5)`);
  console.log(`mesures une à une (document | tableau nu) : ${m.documentMs.map((d, i) => `${secondes(d)} | ${secondes(m.tableauNuMs[i])}`).join(' ; ')}`);

  const html = await page.evaluate((n) => window.htmlListe(n), nombre);
  const impressions: number[] = [];
  let pages = 0;
  for (let tour = 0; tour < tours; tour += 1) {
    const impression = await navigateur.newPage();
    await impression.setContent(html);
    const debut = performance.now();
    const pdf = await impression.pdf({ preferCSSPageSize: true, printBackground: true });
    impressions.push(performance.now() - debut);
    pages = (pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g) ?? []).length;
    await impression.close();
  }
  console.log(`page d'impression de la même liste : construction ${(mediane(m.htmlMs)).toFixed(1)} ms, page.pdf de Chromium ${secondes(mediane(impressions))} (${pages} pages)`);
} finally {
  await navigateur.close();
  await fermer();
}
