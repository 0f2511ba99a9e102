import type { Browser, Page } from 'playwright-core';
import type { ViteDevServer } from 'vite';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { scenariosStockage } from '../web/foundation/store/scenarios';
import { lancerChromium } from './chromium';
import { servirPageTest } from './serveurPageTest';

// The store's scenarios in a real Chromium, where a transaction that waits on Web
// Crypto is committed early (fake-indexeddb lets it live).
let serveur: ViteDevServer;
let navigateur: Browser;
let page: Page;

beforeAll(async () => {
  let url: string;
  ({ serveur, url } = await servirPageTest('store'));
  navigateur = await lancerChromium();
  page = await navigateur.newPage();
  await page.goto(url);
  await page.waitForFunction(() => typeof window.executerScenario === 'function');
});

afterAll(async () => {
  await navigateur?.close();
  await serveur?.close();
});

test('la page est un contexte sécurisé : Web Crypto y est la voie normale', async () => {
  expect(await page.evaluate(() => window.isSecureContext && crypto.subtle !== undefined)).toBe(true);
});

test("une transaction naïve qui attend un condensé est validée à moitié : l'épreuve est réelle ici", async () => {
  const { erreur, restantes } = await page.evaluate(() => window.transactionQuiAttendUnCondense());
  expect(erreur).not.toBe('aucune');
  expect(restantes).toEqual(['avant']);
});

test.each(scenariosStockage.map((scenario) => scenario.nom))('%s', async (nom) => {
  const observation = await page.evaluate((n) => window.executerScenario(n), nom);
  expect(observation).not.toHaveProperty('erreur');
  if ('erreur' in observation) return;
  expect(observation.obtenu).toEqual(observation.attendu);
});
