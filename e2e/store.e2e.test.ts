import type { BrowserContext, Page } from 'playwright-core';
import { beforeAll, expect, test } from 'vitest';
import { scenariosStockage } from '../web/foundation/essais/scenariosStockage';
import { routeChromium } from './essais/routeChromium';

// The store's scenarios in a real Chromium, where a transaction that waits on Web
// Crypto is committed early (fake-indexeddb lets it live).
const route = routeChromium({ servir: { pageVite: 'store' } });
// One context: its pages share one origin's storage, like two tabs.
let contexte: BrowserContext;
let page: Page;

async function ouvrirPage(): Promise<Page> {
  const nouvelle = await route.nouvellePage(contexte);
  await nouvelle.goto(route.url);
  await nouvelle.waitForFunction(() => typeof window.executerScenario === 'function');
  return nouvelle;
}

beforeAll(async () => {
  contexte = await route.nouveauContexte();
  page = await ouvrirPage();
});

test('la page est un contexte sécurisé : Web Crypto y est la voie normale', async () => {
  expect(await page.evaluate(() => window.isSecureContext && crypto.subtle !== undefined)).toBe(true);
});

test("une transaction naïve qui attend un condensé est validée à moitié : l'épreuve est réelle ici", async () => {
  const { erreur, restantes } = await page.evaluate(() => window.transactionQuiAttendUnCondense());
  expect(erreur).not.toBe('aucune');
  expect(restantes).toEqual(['avant']);
});

test("deux onglets qui écrivent la même fiche en même temps : versions 1 à 50 et chaîne intacte", async () => {
  const autre = await ouvrirPage();
  try {
    await page.evaluate(() => window.viderBase());
    const [a, b] = await Promise.all([
      page.evaluate(() => window.ecrireEnRafale(25, 'onglet1')),
      autre.evaluate(() => window.ecrireEnRafale(25, 'onglet2')),
    ]);
    expect([...a, ...b].sort((x, y) => x - y)).toEqual(Array.from({ length: 50 }, (_, i) => i + 1));
    expect(await autre.evaluate(() => window.verifierJournal())).toEqual({ intact: true, total: 50 });
  } finally {
    await autre.close();
  }
});

test.each(scenariosStockage.map((scenario) => scenario.nom))('%s', async (nom) => {
  const observation = await page.evaluate((n) => window.executerScenario(n), nom);
  expect(observation).not.toHaveProperty('erreur');
  if ('erreur' in observation) return;
  expect(observation.obtenu).toEqual(observation.attendu);
});
