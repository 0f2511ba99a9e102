import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, test } from 'vitest';
import { modulesMetier } from '../web/foundation/modules/catalogue';
import { dossierCaptures } from './essais/captures';
import { creerProprietaire, imprimerDepuisVisualiseur } from './essais/pageApplication';
import { routeChromium } from './essais/routeChromium';

// The interactive help on the built page, as a new owner finds it: from the dashboard,
// through its tabs, into a module, then the help guide in the A4 viewer, saved as a PDF
// that a reader checks; screenshots at three sizes in both themes for a person to look at.
const PIN = '246801';
const CAPTURES = dossierCaptures('aide');
const TAILLES = [
  ['telephone', 390, 844],
  ['tablette', 800, 1280],
  ['bureau', 1366, 768],
] as const;

const route = routeChromium({ erreursIgnorees: /net::ERR_FAILED/ });
let page: Page;

const ecranAide = () => page.getByTestId('ecran-aide');
const visualiseur = () => page.getByTestId('visualiseur-a4-interne');
const onglet = (cle: string) => page.getByTestId(`onglet-aide-${cle}`);

/** How far the page or the help spills past the window's width, in pixels. */
const debordement = () =>
  page.evaluate(() => {
    const aide = document.querySelector('[data-testid="ecran-aide"]');
    const page = document.documentElement.scrollWidth - document.documentElement.clientWidth;
    return Math.max(page, aide ? aide.scrollWidth - aide.clientWidth : 0);
  });

async function ouvrirAide() {
  if (await visualiseur().isVisible()) await page.getByTestId('fermer-apercu').click();
  if (await ecranAide().isVisible()) return;
  if (await page.getByTestId('nav-aide').isVisible()) await page.getByTestId('nav-aide').click();
  else {
    await page.getByTestId('btn-nav-plus').click();
    await page.getByTestId('drawer-plus').getByRole('button', { name: 'Aide', exact: true }).click();
  }
  await ecranAide().waitFor();
}

beforeAll(async () => {
  const contexte = await route.nouveauContexte({ viewport: { width: 1366, height: 768 }, acceptDownloads: true });
  await contexte.route(/^https?:\/\/(?!127\.0\.0\.1)/, (demande) => demande.abort());
  page = await route.nouvellePage(contexte);
  await creerProprietaire(page, route.url, { identifiant: 'Awa', pin: PIN, structure: 'Ferme Kaya' });
});

describe('the help', () => {
  test('opens from the dashboard on "Prise en main"; each module tab names its module and opens it', async () => {
    await page.getByRole('button', { name: 'Guide interactif' }).click();
    await ecranAide().waitFor();
    expect(await page.getByRole('heading', { level: 2 }).first().textContent()).toBe('Aide interactive hors ligne — TALMOR Terres Vives Pro');
    expect(await onglet('demarrage').getAttribute('aria-selected')).toBe('true');
    await page.getByText('1. Travail 100 % hors ligne et données locales').waitFor();
    for (const module of modulesMetier) {
      await onglet(module.id).click();
      expect(await onglet(module.id).getAttribute('class')).toContain('primaire');
      await page.getByRole('heading', { name: `Module : ${module.nom}` }).waitFor();
      expect(await page.getByRole('tabpanel').textContent()).toContain(module.documents[0].nom);
    }
    // By keyboard: Tab reaches a tab, Enter makes it active.
    await onglet('module1').focus();
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    expect(await onglet('module2').getAttribute('aria-selected')).toBe('true');
    await page.getByTestId('aide-ouvrir-module2').click();
    await page.getByRole('heading', { name: modulesMetier[1].nom }).first().waitFor();
    await page.goBack();
    await ecranAide().waitFor();
  });

  test('"Ouvrir la Formation" opens the training screen', async () => {
    await page.getByRole('button', { name: 'Ouvrir la Formation' }).click();
    await page.getByTestId('ecran-formation').waitFor();
    await page.goBack();
    await ecranAide().waitFor();
  });

  test('the updates card leads to the updates screen on the owner’s computer', async () => {
    await onglet('demarrage').click();
    await page.getByRole('button', { name: 'Ouvrir Mises à jour & Nouveautés' }).click();
    await page.getByTestId('ecran-mises-a-jour').waitFor();
    await page.goBack();
    await ecranAide().waitFor();
  });
});

describe('the help guide', () => {
  test('shows in the viewer with its eight sections and changes orientation', async () => {
    await page.getByTestId('btn-pdf-aide').click();
    await visualiseur().waitFor();
    const feuille = page.getByTestId('apercu-feuille-a4');
    expect(await feuille.getAttribute('data-orientation')).toBe('portrait');
    const texte = (await feuille.textContent()) ?? '';
    expect(texte).toContain("Guide d'utilisation hors ligne — TALMOR Terres Vives Pro");
    expect(texte).toContain('AIDE-TVX');
    for (const module of modulesMetier) expect(texte).toContain(`Module : ${module.nom} (${module.objetCentral})`);
    expect(await page.getByTestId('doc-page-ind').textContent()).toBe('Page 1 sur 1');
    await page.getByTestId('orientation-apercu-landscape').click();
    await expect.poll(() => feuille.getAttribute('data-orientation')).toBe('landscape');
    await page.getByTestId('orientation-apercu-portrait').click();
    await expect.poll(() => feuille.getAttribute('data-orientation')).toBe('portrait');
  });

  test('saves as Guide-Aide-tvx.pdf, in which a reader finds each module, its document and its main fields', async () => {
    const [telechargement] = await Promise.all([page.waitForEvent('download'), page.getByTestId('apercu-telecharger-pdf').click()]);
    expect(telechargement.suggestedFilename()).toBe('Guide-Aide-tvx.pdf');
    const chemin = join(CAPTURES, 'Guide-Aide-tvx.pdf');
    await telechargement.saveAs(chemin);
    const texte = execFileSync('pdftotext', [chemin, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' ');
    // The PDF writes its title in capitals.
    expect(texte).toContain("GUIDE D'UTILISATION HORS LIGNE — TALMOR TERRES VIVES PRO");
    expect(texte).toContain('Manuel pratique pas-à-pas · Version 2.2.0');
    expect(texte).toContain('Ferme Kaya');
    for (const module of modulesMetier) {
      expect(texte).toContain(module.nom);
      expect(texte).toContain(module.documents[0].nom);
      for (const champ of module.champs.slice(0, 6)) expect(texte).toContain(champ.libelle);
    }
    execFileSync('pdftoppm', ['-r', '60', '-png', chemin, join(CAPTURES, 'guide-pdf')]);
    await expect.poll(() => page.locator('.talmor-doc-v-status').textContent()).toBe('Fichier « Guide-Aide-tvx.pdf » téléchargé.');
  });

  test('prints: the guide reaches the print frame', async () => {
    await imprimerDepuisVisualiseur(page, 'Module : Ventes Bord Champ');
    // The print path's own sentence stands in the status.
    await expect.poll(() => page.locator('.talmor-doc-v-status').textContent()).toContain("Aperçu d'impression A4");
    await page.getByTestId('fermer-apercu').click();
    await visualiseur().waitFor({ state: 'detached' });
  });
});

describe('leaving the guide', () => {
  test.each([
    ['the browser’s Back', () => page.goBack()],
    ['Escape', () => page.keyboard.press('Escape')],
  ])('%s closes the viewer and stays on the help', async (_cas, reculer) => {
    await page.getByTestId('btn-pdf-aide').click();
    await visualiseur().waitFor();
    await reculer();
    await visualiseur().waitFor({ state: 'detached' });
    expect(await ecranAide().isVisible()).toBe(true);
  });
});

describe('screenshots', () => {
  for (const theme of ['clair', 'sombre'] as const) {
    test(`theme ${theme}, through the header's button`, async () => {
      await page.setViewportSize({ width: 1366, height: 768 });
      await ouvrirAide();
      if ((await page.evaluate(() => document.documentElement.dataset.theme)) !== theme) await page.getByTestId('bouton-theme').click();
      await expect.poll(() => page.evaluate(() => document.documentElement.dataset.theme)).toBe(theme);
    });
    for (const [nom, largeur, hauteur] of TAILLES) {
      test(`${nom}, theme ${theme}: the help, a module tab and the guide fit the window`, async () => {
        await page.setViewportSize({ width: largeur, height: hauteur });
        await ouvrirAide();
        await onglet('demarrage').click();
        expect(await debordement()).toBeLessThanOrEqual(0);
        // Every side-bar label stays on one line: none is cut inside a word.
        const coupes = await page.evaluate(() =>
          Array.from(document.querySelectorAll('.talmor-sidebar .talmor-nav-btn span'))
            .filter((span) => getComputedStyle(span).display !== 'none' && !(span.textContent ?? '').includes(' '))
            .filter((span) => span.getBoundingClientRect().height > parseFloat(getComputedStyle(span).fontSize) * 1.8)
            .map((span) => span.textContent),
        );
        expect(coupes).toEqual([]);
        await page.screenshot({ path: join(CAPTURES, `aide-${nom}-${theme}.png`), fullPage: true });
        await onglet('module5').click();
        expect(await debordement()).toBeLessThanOrEqual(0);
        await page.screenshot({ path: join(CAPTURES, `aide-module5-${nom}-${theme}.png`), fullPage: true });
        await page.getByTestId('btn-pdf-aide').click();
        await visualiseur().waitFor();
        const debordVisualiseur = await page.evaluate(() => {
          const boite = document.querySelector('.talmor-doc-viewer-box')!;
          return boite.scrollWidth - boite.clientWidth;
        });
        expect(debordVisualiseur).toBeLessThanOrEqual(0);
        // The long title gives way to the viewer's Back and Close buttons.
        const retour = (await page.getByTestId('doc-btn-retour').boundingBox())!;
        const titre = (await page.locator('.talmor-doc-v-title').boundingBox())!;
        const fermer = (await page.getByTestId('fermer-apercu').boundingBox())!;
        expect(titre.x).toBeGreaterThanOrEqual(retour.x + retour.width);
        expect(titre.x + titre.width).toBeLessThanOrEqual(fermer.x);
        await page.screenshot({ path: join(CAPTURES, `guide-${nom}-${theme}.png`) });
        await page.getByTestId('fermer-apercu').click();
        await visualiseur().waitFor({ state: 'detached' });
      });
    }
  }

  test('leaves no error in the page', () => {
    expect(route.erreurs).toEqual([]);
  });
});
