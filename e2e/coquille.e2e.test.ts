import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, test } from 'vitest';
import { dossierCaptures } from './essais/captures';
import { ouvrirSessionProprietaire } from './essais/frontEndHote';
import { TAILLES } from './essais/pageApplication';
import { routeChromium } from './essais/routeChromium';

// The shell in Chromium on the built front-end: the page under the host's
// script policy, the frame at phone, tablet and desktop sizes in both themes,
// the drawers, and Back by the header button and by the browser.
type Taille = keyof typeof TAILLES;

// Screenshots for a person to look at; never committed.
const CAPTURES = dossierCaptures('coquille');

const route = routeChromium({ servir: 'politiqueHote' });

beforeAll(async () => {
});

async function ouvrir(taille: Taille, theme: 'clair' | 'sombre' = 'clair'): Promise<{ page: Page; erreurs: string[] }> {
  const erreurs: string[] = [];
  const page = await route.nouvellePage({ viewport: TAILLES[taille], hasTouch: taille === 'telephone' }, erreurs);
  await page.goto(route.url);
  await ouvrirSessionProprietaire(page, theme);
  return { page, erreurs };
}

const capturer = (page: Page, nom: string) => page.screenshot({ path: join(CAPTURES, `${nom}.png`), fullPage: false });

/** The layout's widths as the page draws them. */
const mesurer = (page: Page) =>
  page.evaluate(() => {
    const largeur = (selecteur: string) => {
      const element = document.querySelector(selecteur);
      return element ? Math.round(element.getBoundingClientRect().width) : 0;
    };
    const hauteur = (selecteur: string) => {
      const element = document.querySelector(selecteur);
      return element ? Math.round(element.getBoundingClientRect().height) : 0;
    };
    return {
      barreLaterale: largeur('.talmor-sidebar'),
      enTete: hauteur('.talmor-header'),
      barreBas: hauteur('.talmor-bottom-nav'),
      debordement: document.documentElement.scrollWidth - window.innerWidth,
    };
  });

test('la page se charge sous la politique de l’hôte sans erreur, avec son titre et son thème clair', async () => {
  const erreurs: string[] = [];
  const page = await route.nouvellePage({}, erreurs);
  const contexte = page.context();
  await page.goto(route.url);
  expect(await page.getAttribute('html', 'data-theme')).toBe('clair');
  await page.waitForFunction(() => !document.body.textContent?.startsWith('Chargement'));
  expect(await page.title()).toBe('TALMOR Terres Vives Pro — Application hors ligne TALMOR');
  expect(await page.locator('[data-testid="titre-app-header"]').textContent()).toBe('TALMOR Terres Vives Pro');
  // The policy refuses any inline script the page might be made to run.
  const enLigne = await page.evaluate(() => {
    const script = document.createElement('script');
    script.textContent = 'window.__injecte = true;';
    document.head.append(script);
    return (window as unknown as { __injecte?: boolean }).__injecte === true;
  });
  expect(enLigne).toBe(false);
  expect(erreurs.filter((e) => !e.includes('Content Security Policy'))).toEqual([]);
  await contexte.close();
});

describe.each(['clair', 'sombre'] as const)('le cadre, thème %s', (theme) => {
  test('téléphone 390 × 844 : barre du bas, ni barre latérale ni débordement ; les deux tiroirs s’ouvrent et se ferment', async () => {
    const { page, erreurs } = await ouvrir('telephone', theme);
    expect(await page.getAttribute('html', 'data-theme')).toBe(theme);
    expect(await mesurer(page)).toMatchObject({ barreLaterale: 0, enTete: 56, barreBas: 60, debordement: 0 });
    expect(await page.locator('[data-testid="bouton-theme"]').isVisible()).toBe(false);
    await capturer(page, `telephone-${theme}`);

    await page.click('[data-testid="bouton-menu-mobile"]');
    await page.locator('[data-testid="drawer-modules"]').waitFor();
    expect(await page.getAttribute('[data-testid="bouton-menu-mobile"]', 'aria-expanded')).toBe('true');
    await capturer(page, `telephone-${theme}-tiroir-modules`);
    await page.click('[data-testid="fermer-drawer-modules"]');
    expect(await page.locator('[data-testid="drawer-modules"]').count()).toBe(0);

    await page.click('[data-testid="btn-nav-plus"]');
    await page.locator('[data-testid="drawer-plus"]').waitFor();
    await capturer(page, `telephone-${theme}-tiroir-plus`);
    await page.click('[data-testid="retour-drawer-plus"]');
    expect(await page.locator('[data-testid="drawer-plus"]').count()).toBe(0);
    expect(erreurs).toEqual([]);
    await page.context().close();
  });

  test('tablette 800 × 1280 : barre latérale de 80 px, pas de barre du bas', async () => {
    const { page, erreurs } = await ouvrir('tablette', theme);
    expect(await mesurer(page)).toMatchObject({ barreLaterale: 80, enTete: 56, barreBas: 0, debordement: 0 });
    await capturer(page, `tablette-${theme}`);
    await page.click('[data-testid="bouton-menu-mobile"]');
    await capturer(page, `tablette-${theme}-tiroir-modules`);
    await page.click('[data-testid="fermer-drawer-modules"]');
    expect(erreurs).toEqual([]);
    await page.context().close();
  });

  test('bureau 1366 × 768 : barre latérale de 248 px, en-tête de 64 px, sans bouton de menu ; elle se masque', async () => {
    const { page, erreurs } = await ouvrir('bureau', theme);
    expect(await mesurer(page)).toMatchObject({ barreLaterale: 248, enTete: 64, barreBas: 0, debordement: 0 });
    expect(await page.locator('[data-testid="bouton-menu-mobile"]').isVisible()).toBe(false);
    await capturer(page, `bureau-${theme}`);
    await page.click('text=Masquer menu');
    expect((await mesurer(page)).barreLaterale).toBe(0);
    await page.click('text=Afficher menu');
    expect(erreurs).toEqual([]);
    await page.context().close();
  });
});

test('le thème se change depuis l’en-tête et tient au rechargement', async () => {
  const { page } = await ouvrir('bureau');
  await page.click('[data-testid="bouton-theme"]');
  expect(await page.getAttribute('html', 'data-theme')).toBe('sombre');
  await page.reload();
  await page.locator('.talmor-layout').waitFor();
  expect(await page.getAttribute('html', 'data-theme')).toBe('sombre');
  await page.context().close();
});

test('Retour par le bouton de l’en-tête (tablette) et par le bouton du navigateur, une couche à la fois', async () => {
  const { page, erreurs } = await ouvrir('tablette');
  await page.locator('[data-testid="accueil"]').waitFor();
  expect(await page.locator('[data-testid="btn-retour-header"]').count()).toBe(0);
  await page.click('[data-testid="nav-apropos"]');
  await page.click('[data-testid="nav-module2"]');
  await page.locator('.talmor-main >> text=Travaux Champêtres').first().waitFor();
  await capturer(page, 'tablette-clair-module');

  await page.click('[data-testid="btn-retour-header"]');
  await page.locator('[data-testid="nav-apropos"][aria-current="page"]').waitFor();
  // The browser's Back stays in the page: first the drawer, then the screens.
  await page.click('[data-testid="bouton-menu-mobile"]');
  await page.goBack();
  expect(await page.locator('[data-testid="drawer-modules"]').count()).toBe(0);
  await page.goBack();
  await page.locator('[data-testid="accueil"]').waitFor();
  await page.goBack();
  await page.locator('[data-testid="accueil"]').waitFor();
  expect(page.url()).toBe(route.url);
  expect(erreurs).toEqual([]);
  await page.context().close();
});

test('téléphone : la barre contextuelle mène en arrière et à l’accueil ; le module garde la barre du bas', async () => {
  const { page, erreurs } = await ouvrir('telephone');
  await page.click('[data-testid="btn-nav-plus"]');
  await page.click('[data-testid="drawer-plus"] >> text=À propos');
  const barre = page.locator('[data-testid="barre-contextuelle-ecran"]');
  expect(await barre.locator('.talmor-ctx-title').textContent()).toBe('À propos');
  expect(await page.locator('[data-testid="barre-navigation-bas"]').isVisible()).toBe(false);
  await capturer(page, 'telephone-clair-apropos');
  await page.click('[data-testid="btn-accueil-contextuel"]');
  await page.locator('[data-testid="accueil"]').waitFor();
  await page.click('[data-testid="barre-navigation-bas"] >> text=Parcelles');
  expect(await page.locator('[data-testid="barre-navigation-bas"]').isVisible()).toBe(true);
  await capturer(page, 'telephone-clair-module');
  expect(erreurs).toEqual([]);
  await page.context().close();
});
