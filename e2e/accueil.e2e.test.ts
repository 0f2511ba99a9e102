import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import type { BrowserContext, Page } from 'playwright-core';
import { beforeAll, describe, expect, test } from 'vitest';
import { modulesMetier } from '../web/foundation/modules/catalogue';
import { TAILLES } from './essais/pageApplication';
import { routeChromium } from './essais/routeChromium';

// The owner's road on the built page, as a new user takes it: first start,
// setup wizard, dashboard, sample records, reload, a new window, the PIN lock
// and the inactivity lock. The steps share one browser profile and run in order.
const PIN = '135790';
// Screenshots go where TALMOR_CAPTURES says, to be looked at; none otherwise.
const captures = process.env.TALMOR_CAPTURES;

const route = routeChromium();
let contexte: BrowserContext;
let page: Page;

const nouvellePage = () => route.nouvellePage(contexte);

async function capturer(nom: string) {
  if (!captures) return;
  await mkdir(captures, { recursive: true });
  const taille = page.viewportSize();
  for (const [libelle, dimensions] of Object.entries(TAILLES)) {
    await page.setViewportSize(dimensions);
    await page.waitForTimeout(150);
    await page.screenshot({ path: join(captures, `${nom}-${libelle}.png`), fullPage: true });
  }
  if (taille) await page.setViewportSize(taille);
}

const texteDe = (testId: string) => page.getByTestId(testId).textContent();

beforeAll(async () => {
  contexte = await route.nouveauContexte({ viewport: TAILLES.bureau });
  page = await nouvellePage();
});

describe('premier démarrage', () => {
  test("l'assistant s'ouvre sur l'étape 1 et refuse un PIN incomplet", async () => {
    await page.goto(route.url);
    await page.getByTestId('assistant-initialisation').waitFor();
    expect(await page.getByTestId('champ-identifiant').inputValue()).toBe('proprietaire');
    await capturer('assistant');
    await page.getByTestId('champ-pin').fill('12a34');
    expect(await page.getByTestId('champ-pin').inputValue()).toBe('1234');
    await page.getByTestId('bouton-creer-proprietaire').click();
    expect(await page.getByRole('alert').textContent()).toBe('Le code PIN doit comporter exactement 6 chiffres.');
  });

  test('le Propriétaire créé, le tableau de bord montre la structure et la devise du pays', async () => {
    await page.getByTestId('champ-identifiant').fill('Awa');
    await page.getByTestId('champ-pin').fill(PIN);
    await page.getByTestId('champ-pays').selectOption('SN');
    await page.getByText('Configurer ma structure').click();
    await page.getByLabel('Nom de votre structure').fill('Ferme Kaya');
    await page.getByLabel('Nom complet du signataire').fill('Awa Diallo');
    await page.getByTestId('bouton-creer-proprietaire').click();
    await page.getByTestId('accueil').waitFor();
    expect(await page.getByRole('heading', { level: 2 }).first().textContent()).toBe('Tableau de bord — Ferme Kaya');
    expect(await page.locator('.talmor-accueil-session').textContent()).toBe(
      'Sénégal · FCFA · Session : Awa Diallo (Propriétaire)',
    );
    expect(await texteDe('kpi-total-fiches')).toBe('0');
  });

  test('les exemples chargés, chaque module montre son compte', async () => {
    await page.getByTestId('charger-exemples-accueil').click();
    await page.getByTestId('charger-exemples-accueil').waitFor({ state: 'detached' });
    const attendu = modulesMetier.map((module) => String(module.exemples.length));
    expect(await page.locator('.talmor-quick-mod-btn .talmor-badge').allTextContents()).toEqual(attendu);
    const total = modulesMetier.reduce((somme, module) => somme + module.exemples.length, 0);
    expect(await texteDe('kpi-total-fiches')).toBe(String(total));
    await capturer('tableau-de-bord');
  });

  test('un rechargement garde la session ouverte', async () => {
    await page.reload();
    await page.getByTestId('accueil').waitFor();
    expect(await page.getByTestId('ecran-connexion').count()).toBe(0);
  });
});

describe('verrou par PIN', () => {
  test('une nouvelle fenêtre (nouvelle session de page) demande le PIN', async () => {
    page = await nouvellePage();
    await page.clock.install();
    await page.goto(route.url);
    await page.getByTestId('ecran-connexion').waitFor();
    expect(await page.getByTestId('login-identifiant').inputValue()).toBe('Awa');
    expect(await page.getByText('Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.').count()).toBe(1);
    await capturer('verrou');
  });

  test('un mauvais PIN est refusé, le bon ouvre le tableau de bord', async () => {
    await page.getByTestId('login-pin').fill('000000');
    await page.getByTestId('bouton-deverrouiller').click();
    await expect.poll(() => page.getByRole('alert').textContent(), { timeout: 15_000 }).toBe('Code PIN incorrect. Veuillez réessayer.');
    expect(await page.getByTestId('login-pin').inputValue()).toBe('');
    for (const chiffre of PIN) await page.getByRole('button', { name: chiffre, exact: true }).click();
    await page.getByRole('button', { name: 'OK', exact: true }).click();
    await page.getByTestId('accueil').waitFor();
  });

  test("15 minutes sans activité verrouillent, et plus rien de la session ne reste dans la page", async () => {
    await page.clock.fastForward('14:30');
    expect(await page.getByTestId('accueil').count()).toBe(1);
    await page.clock.fastForward('00:45');
    await page.getByTestId('ecran-connexion').waitFor();
    expect(await page.getByText("Verrouillage automatique après 15 minutes d'inactivité.").count()).toBe(1);
    const texte = await page.locator('body').innerText();
    for (const trace of ['Ferme Kaya', 'Tableau de bord', 'Awa Diallo', ...modulesMetier.map((m) => m.nom)]) {
      expect(texte).not.toContain(trace);
    }
    await page.getByTestId('login-pin').fill(PIN);
    await page.getByTestId('login-pin').press('Enter');
    await page.getByTestId('accueil').waitFor();
  });
});

test("l'écran À propos nomme la version et mène aux mises à jour", async () => {
  await page.getByTestId('nav-apropos').click();
  const ecran = page.getByTestId('ecran-apropos');
  expect(await ecran.getByRole('heading', { level: 2 }).textContent()).toBe('À propos — TALMOR Terres Vives Pro');
  expect(await ecran.textContent()).toContain('Version publique 2.2.0');
  await capturer('apropos');
  await page.getByTestId('btn-apropos-mises-a-jour').click();
  expect(await page.getByTestId('ecran-apropos').count()).toBe(0);
});

test('aucune erreur dans la console', () => {
  expect(route.erreurs).toEqual([]);
});
