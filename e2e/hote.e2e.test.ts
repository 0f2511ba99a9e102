import type { Page } from 'playwright-core';
import { readFile } from 'node:fs/promises';
import { beforeAll, expect, test } from 'vitest';
import { routeChromium } from './essais/routeChromium';

// The host bridge in a plain browser: a saved file becomes a download, and a
// printed page cannot run the scripts its record texts might carry.
const route = routeChromium({ servir: { pageVite: 'hote' } });
let page: Page;

beforeAll(async () => {
  page = await route.nouvellePage({ acceptDownloads: true });
  await page.goto(route.url);
  await page.waitForFunction(() => typeof window.enregistrerFichier === 'function');
});

test('enregistrerFichier offers the decoded bytes as a download under the given name', async () => {
  const octets = Buffer.from(Array.from({ length: 70_000 }, (_, i) => (i * 31 + (i >> 8)) & 0xff));
  const [telechargement, resultat] = await Promise.all([
    page.waitForEvent('download'),
    page.evaluate((base64) => window.enregistrerFichier('Récolte 2026.pdf', 'application/pdf', base64), octets.toString('base64')),
  ]);
  expect(resultat).toEqual({ ok: true, chemin: 'Récolte 2026.pdf', message: 'Fichier « Récolte 2026.pdf » téléchargé.' });
  expect(telechargement.suggestedFilename()).toBe('Récolte 2026.pdf');
  const chemin = await telechargement.path();
  expect((await readFile(chemin)).equals(octets)).toBe(true);
  // The link is gone from the page at once.
  expect(await page.locator('a[download]').count()).toBe(0);
});

test('enregistrerFichier reports a text that is not base64 and downloads nothing', async () => {
  const resultat = await page.evaluate(() => window.enregistrerFichier('x.pdf', 'application/pdf', '%%%'));
  expect(resultat.ok).toBe(false);
  expect(resultat.message.startsWith('Échec du téléchargement : ')).toBe(true);
});

test('imprimerDocument writes the page into a frame where no script runs', async () => {
  const html =
    '<!doctype html><html><body><h1>Parcelle « Bas-fond »</h1>' +
    '<script>parent.scriptDansImpression = "balise";</script>' +
    '<img src="x:" onerror="parent.scriptDansImpression = \'attribut\'"></body></html>';
  const resultat = await page.evaluate((h) => window.imprimerDocument(h), html);
  expect(resultat).toEqual({ ok: true, message: "Aperçu d'impression A4 envoyé vers l'imprimante." });
  const titre = await page.evaluate(() => document.querySelector('iframe')?.contentDocument?.querySelector('h1')?.textContent);
  expect(titre).toBe('Parcelle « Bas-fond »');
  await page.waitForTimeout(400);
  expect(await page.evaluate(() => window.scriptDansImpression ?? null)).toBeNull();
});
