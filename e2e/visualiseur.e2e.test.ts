import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, test } from 'vitest';
import { appliquerCalculs } from '../web/foundation/modules/fiche';
import { moduleVentes } from '../web/foundation/modules/ventes';
import { dossierCaptures } from './essais/captures';
import { ecrireTable } from './essais/basePage';
import { creerProprietaire, imprimerDepuisVisualiseur } from './essais/pageApplication';
import { routeChromium } from './essais/routeChromium';

// Module documents on the built page, as a new owner uses them: the list preview in the
// A4 viewer (pages, zoom, orientation, PDF, print), the record sheet's actions and the
// alignment editor, with screenshots of the viewer for a person to look at.
const PIN = '246801';
const CAPTURES = dossierCaptures('visualiseur');
const BORDEREAUX = moduleVentes.exemples.map((exemple) => String(exemple.num_bordereau));

const route = routeChromium({ erreursIgnorees: /net::ERR_FAILED/ });
let page: Page;

const visualiseur = () => page.getByTestId('visualiseur-a4-interne');
const feuille = () => page.getByTestId('apercu-feuille-a4');
const zoom = async () => Number.parseInt((await page.getByTestId('doc-zoom-pct').textContent()) ?? '', 10);

/** A tools item: shown inline on a desktop, behind " Outils" on a phone. */
async function outil(nom: string) {
  const bouton = page.locator('.talmor-mod-tools-drawer').getByRole('button', { name: nom });
  if (!(await bouton.isVisible())) await page.getByRole('button', { name: /Outils/ }).click();
  await bouton.click();
}

/** The module's sample records, balances computed, written into the page's store as the samples loader would. */
async function ecrireExemples() {
  const fiches = moduleVentes.exemples.map((exemple, i) => ({
    ...appliquerCalculs(moduleVentes, exemple),
    id: `e2e-vente-${i + 1}`,
    op_uuid: `op-e2e-vente-${i + 1}`,
    version_enregistrement: 1,
    cree_le: '2026-12-01T08:00:00.000Z',
    modifie_le: '2026-12-01T08:00:00.000Z',
    est_exemple: false,
    est_formation: false,
  }));
  await ecrireTable(page, moduleVentes.table, fiches);
}

async function fermerVisualiseur() {
  await page.getByTestId('fermer-apercu').click();
  await visualiseur().waitFor({ state: 'detached' });
}

beforeAll(async () => {
  const contexte = await route.nouveauContexte({ viewport: { width: 1366, height: 768 }, acceptDownloads: true });
  // WhatsApp opens an outside address: nothing leaves the loopback.
  await contexte.route(/^https?:\/\/(?!127\.0\.0\.1)/, (demande) => demande.abort());
  page = await route.nouvellePage(contexte);
  await creerProprietaire(page, route.url, { identifiant: 'Awa', pin: PIN, structure: 'Ferme Kaya' });
  await ecrireExemples();
  await page.reload();
  await page.locator('.talmor-layout').waitFor();
  await page.getByTestId('nav-module5').first().click();
  await page.getByRole('heading', { name: moduleVentes.nom }).waitFor();
});

describe('the list preview in the A4 viewer', () => {
  test('opens fitted to the width, zooms, pages and changes orientation', async () => {
    await outil('PDF / Imprimer la liste');
    await visualiseur().waitFor();
    expect(await feuille().getAttribute('data-orientation')).toBe('landscape');
    for (const numero of BORDEREAUX) expect(await feuille().textContent()).toContain(numero);
    await page.screenshot({ path: join(CAPTURES, 'visualiseur-bureau-paysage.png') });
    const ajuste = await zoom();
    expect(ajuste).toBeLessThanOrEqual(100);
    await page.getByRole('button', { name: 'Zoom avant' }).click();
    expect(await zoom()).toBe(ajuste + 12);
    await page.getByTestId('doc-zoom-page').click();
    await expect.poll(zoom).toBeLessThan(ajuste);
    expect(await page.getByTestId('doc-page-ind').textContent()).toBe('Page 1 sur 1');
    expect(await page.getByTestId('doc-page-suiv').isDisabled()).toBe(true);
    await page.getByTestId('orientation-apercu-portrait').click();
    await expect.poll(() => feuille().getAttribute('data-orientation')).toBe('portrait');
    await expect.poll(() => page.getByTestId('doc-zoom-fit').getAttribute('class')).toContain('primaire');
    // The sheet keeps A4 proportions, scaled into the stage.
    const boite = (await feuille().boundingBox())!;
    expect(boite.height / boite.width).toBeGreaterThanOrEqual(1123 / 794 - 0.01);
    await page.screenshot({ path: join(CAPTURES, 'visualiseur-bureau-portrait.png') });
  });

  test('saves the PDF, which carries the records’ values', async () => {
    const [telechargement] = await Promise.all([page.waitForEvent('download'), page.getByTestId('apercu-telecharger-pdf').click()]);
    expect(telechargement.suggestedFilename()).toMatch(/^module5-portrait-\d+\.pdf$/);
    const chemin = join(CAPTURES, 'liste-module5.pdf');
    await telechargement.saveAs(chemin);
    const texte = execFileSync('pdftotext', ['-layout', chemin, '-'], { encoding: 'utf8' });
    for (const numero of BORDEREAUX) expect(texte).toContain(numero);
    expect(texte).toContain('TOTAL');
    await expect.poll(() => page.locator('.talmor-doc-v-status').textContent()).toContain('(Portrait (A4 vertical))');
  });

  test('prints: the print page reaches the print frame', async () => {
    await imprimerDepuisVisualiseur(page, 'VAG-2026-091');
    await expect.poll(() => page.locator('.talmor-doc-v-status').textContent()).toContain('(Portrait (A4 vertical))');
  });

  test('Escape closes the viewer; the phone size shows it full screen without overflow', async () => {
    await page.keyboard.press('Escape');
    await visualiseur().waitFor({ state: 'detached' });
    await page.setViewportSize({ width: 390, height: 844 });
    await page.getByRole('button', { name: 'PDF', exact: true }).click();
    await visualiseur().waitFor();
    await expect.poll(zoom).toBeLessThan(50);
    await page.screenshot({ path: join(CAPTURES, 'visualiseur-telephone.png') });
    const debord = await page.evaluate(() => {
      const boite = document.querySelector('.talmor-doc-viewer-box')!;
      return boite.scrollWidth - boite.clientWidth;
    });
    expect(debord).toBeLessThanOrEqual(0);
    await fermerVisualiseur();
    await page.setViewportSize({ width: 1366, height: 768 });
  });
});

describe('the record sheet', () => {
  test('WhatsApp, preview of the record in portrait, and Back', async () => {
    await page.locator('tr', { hasText: 'VAG-2026-091' }).getByRole('button', { name: 'Ouvrir' }).click();
    await page.getByRole('heading', { name: /^Fiche Vente agricole — VAG-2026-091/ }).waitFor();
    await page.getByRole('button', { name: 'WhatsApp' }).click();
    await expect.poll(() => page.locator('.talmor-alert-info').first().textContent()).toContain('WhatsApp ouvert avec le récapitulatif de la fiche.');
    await page.getByRole('button', { name: 'Aperçu & PDF A4' }).click();
    await visualiseur().waitFor();
    expect(await feuille().getAttribute('data-orientation')).toBe('portrait');
    expect(await page.getByTestId('doc-a4-somme-lettres').textContent()).toContain('Arrêté le présent document à la somme de :');
    await page.screenshot({ path: join(CAPTURES, 'visualiseur-fiche-bureau.png') });
    await page.getByTestId('doc-btn-retour').click();
    await visualiseur().waitFor({ state: 'detached' });
    await page.getByRole('button', { name: 'Fermer', exact: true }).click();
  });
});

describe('the alignment editor', () => {
  test('a column set to the right shows so in the table and in the document', async () => {
    await page.getByRole('heading', { name: moduleVentes.nom, exact: true }).first().waitFor();
    await page.locator('th[data-col-key="acheteur_grossiste"]').dblclick();
    const barre = page.getByRole('toolbar', { name: 'Alignement et espacement des cellules du tableau' });
    await barre.getByRole('button', { name: 'Droite' }).click();
    const cellule = page.locator('td[data-cell-key$="::acheteur_grossiste"]').first();
    expect(await cellule.getAttribute('data-align-h')).toBe('right');
    await outil('PDF / Imprimer la liste');
    await visualiseur().waitFor();
    const entete = feuille().locator('th').nth(moduleVentes.colonnes.indexOf('acheteur_grossiste'));
    expect(await entete.evaluate((th) => getComputedStyle(th).textAlign)).toBe('right');
    await fermerVisualiseur();
    await barre.getByRole('button', { name: 'Réinitialiser' }).click();
  });

});

const TAILLES = [
  ['telephone', { width: 390, height: 844 }],
  ['tablette', { width: 800, height: 1280 }],
  ['bureau', { width: 1366, height: 768 }],
] as const;

type Taille = { width: number; height: number };

/** Each size in the light theme, then each in the dark one. */
const dansLesDeuxThemes = (tailles: readonly (readonly [string, Taille])[]) =>
  ['clair', 'sombre'].flatMap((theme) => tailles.map(([nom, taille]) => [theme, nom, taille] as const));

/**
 * What is wrong with the open viewer's layout: a backdrop that leaves part of the window
 * uncovered, a window or a bar cut by the screen's edges, content wider than its bar, a
 * sheet wider than the stage once fitted to its width, or a footer action cut or covered
 * (its middle must take a press); with `uneLigne`, footer actions spread over two lines.
 */
function defautsMiseEnPage(uneLigne = false): Promise<string[]> {
  return page.evaluate(async (uneLigne) => {
    // The fit runs on the next animation frame.
    await new Promise((fin) => requestAnimationFrame(() => requestAnimationFrame(fin)));
    const defauts: string[] = [];
    const rect = (selecteur: string) => document.querySelector(selecteur)!.getBoundingClientRect();
    const fond = rect('.talmor-doc-viewer-bg');
    if (fond.top !== 0 || fond.left !== 0 || fond.bottom !== innerHeight || fond.right !== innerWidth) defauts.push('fond');
    for (const selecteur of ['.talmor-doc-viewer-box', '.talmor-doc-v-hdr', '.talmor-doc-v-ftr']) {
      const boite = rect(selecteur);
      if (boite.top < 0 || boite.left < 0 || boite.bottom > innerHeight || boite.right > innerWidth) defauts.push(`${selecteur} hors écran`);
    }
    for (const selecteur of ['.talmor-doc-viewer-box', '.talmor-doc-v-hdr', '.talmor-doc-v-zoombar', '.talmor-doc-v-ftr', '.talmor-doc-v-actions', '.talmor-doc-v-status']) {
      const element = document.querySelector(selecteur);
      if (element && element.scrollWidth > element.clientWidth + 1) defauts.push(`${selecteur} déborde`);
    }
    const scene = document.querySelector('.talmor-doc-v-stage')!;
    if (scene.scrollWidth > scene.clientWidth + 1) defauts.push('feuille plus large que la scène');
    const rangee = rect('.talmor-doc-v-actions');
    const actions = [...document.querySelectorAll<HTMLElement>('.talmor-doc-v-actions .talmor-btn')];
    for (const bouton of actions) {
      const boite = bouton.getBoundingClientRect();
      const nom = bouton.textContent!.trim();
      const entier = boite.left >= Math.max(0, rangee.left) - 0.5 && boite.right <= Math.min(innerWidth, rangee.right) + 0.5 && bouton.scrollWidth <= bouton.clientWidth + 1;
      const touche = document.elementFromPoint(boite.left + boite.width / 2, boite.top + boite.height / 2);
      if (!entier) defauts.push(`« ${nom} » coupé`);
      if (!touche || !bouton.contains(touche)) defauts.push(`« ${nom} » ne prend pas l’appui`);
    }
    // The buttons differ in height: they share a line when each one's middle lies within the first one's height.
    const [premiere, ...autres] = actions.map((bouton) => bouton.getBoundingClientRect());
    const surLaLigne = (boite: DOMRect) => boite.top + boite.height / 2 > premiere.top && boite.top + boite.height / 2 < premiere.bottom;
    if (uneLigne && !autres.every(surLaLigne)) defauts.push('actions sur deux lignes');
    return defauts;
  }, uneLigne);
}

describe('the viewer at phone, tablet and desktop sizes, in both themes', () => {
  test.each(dansLesDeuxThemes(TAILLES))(
    'theme %s, %s: the list and the record previews fit the window',
    async (theme, nom, taille) => {
      await choisirTheme(theme);
      await page.setViewportSize(taille);
      await outil('PDF / Imprimer la liste');
      await visualiseur().waitFor();
      expect(await defautsMiseEnPage()).toEqual([]);
      await page.screenshot({ path: join(CAPTURES, `visualiseur-liste-${nom}-${theme}.png`) });
      await fermerVisualiseur();

      // A desktop row opens with its " Ouvrir" button, a phone row with a tap on a cell.
      const ligne = page.locator('tr[data-ligne]', { hasText: 'VAG-2026-092' });
      const ouvrir = ligne.getByRole('button', { name: 'Ouvrir' });
      await ((await ouvrir.isVisible()) ? ouvrir : ligne.locator('td').nth(1)).click();
      await page.getByRole('button', { name: 'Aperçu & PDF A4' }).click();
      await visualiseur().waitFor();
      expect(await defautsMiseEnPage()).toEqual([]);
      await page.screenshot({ path: join(CAPTURES, `visualiseur-fiche-${nom}-${theme}.png`) });
      await fermerVisualiseur();
      await page.getByRole('button', { name: 'Fermer', exact: true }).click();
    },
  );
});

const TELEPHONES = [
  ['320', { width: 320, height: 640 }],
  ['360', { width: 360, height: 780 }],
  ['390', { width: 390, height: 844 }],
] as const;

async function choisirTheme(theme: string) {
  if ((await page.evaluate(() => document.documentElement.dataset.theme)) === theme) return;
  await page.setViewportSize(TAILLES[2][1]);
  await page.getByTestId('bouton-theme').click();
  await expect.poll(() => page.evaluate(() => document.documentElement.dataset.theme)).toBe(theme);
}

describe('the phone viewer after a save', () => {
  test.each(dansLesDeuxThemes(TELEPHONES))(
    'theme %s, %s px: the status takes its own line and every action stays whole and pressable',
    async (theme, nom, taille) => {
      await choisirTheme(theme);
      await page.setViewportSize(taille);
      await page.getByRole('button', { name: 'PDF', exact: true }).click();
      await visualiseur().waitFor();
      try {
        await Promise.all([page.waitForEvent('download'), page.getByTestId('apercu-telecharger-pdf').click()]);
        await expect
          .poll(() => page.locator('.talmor-doc-v-status').textContent())
          .toMatch(/^Fichier « module5-(portrait|landscape)-\d+\.pdf » téléchargé\. \((Portrait|Paysage) \(A4 (vertical|horizontal)\)\)$/);
        const uneLigne = taille.width >= 360;
        expect(await defautsMiseEnPage(uneLigne)).toEqual([]);
        // Other documents are named after longer things (a learner's name on a certificate):
        // the line must hold a name of that length, in one piece, too.
        await page.locator('.talmor-doc-v-status').evaluate((statut) => {
          statut.textContent = `Fichier « certificat-formation-${'nom-tres-long-'.repeat(6)}portrait-1765621234567.pdf » téléchargé. (Portrait (A4 vertical))`;
        });
        expect(await defautsMiseEnPage(uneLigne)).toEqual([]);
        await page.screenshot({ path: join(CAPTURES, `visualiseur-apres-enregistrement-${nom}-${theme}.png`) });
      } finally {
        await fermerVisualiseur();
      }
    },
  );
});

describe('a WebP stamp', () => {
  test('set in the settings, it is drawn in the viewer and saved in the PDF', async () => {
    await page.setViewportSize(TAILLES[2][1]);
    // A real WebP file, as the page's own encoder writes it, of a size no other image has.
    const webp = await page.evaluate(() => {
      const toile = document.createElement('canvas');
      toile.width = 61;
      toile.height = 47;
      const dessin = toile.getContext('2d')!;
      dessin.fillStyle = '#b91c1c';
      dessin.beginPath();
      dessin.arc(30, 23, 20, 0, Math.PI * 2);
      dessin.fill();
      return toile.toDataURL('image/webp').split(',')[1];
    });
    await page.getByTestId('bouton-parametres').click();
    await page.getByTestId('ecran-parametres').waitFor();
    await page.getByTestId('importer-cachetDataUrl').setInputFiles({ name: 'cachet.webp', mimeType: 'image/webp', buffer: Buffer.from(webp, 'base64') });
    await expect.poll(() => page.getByTestId('message-parametres').textContent()).toContain('Visuel importé et activé pour vos documents A4.');
    await page.getByTestId('nav-module5').first().click();
    await page.getByRole('heading', { name: moduleVentes.nom }).first().waitFor();
    await outil('PDF / Imprimer la liste');
    await visualiseur().waitFor();
    expect(await feuille().getByAltText('Cachet').getAttribute('src')).toMatch(/^data:image\/webp;base64,/);
    const [telechargement] = await Promise.all([page.waitForEvent('download'), page.getByTestId('apercu-telecharger-pdf').click()]);
    const chemin = join(CAPTURES, 'liste-cachet-webp.pdf');
    await telechargement.saveAs(chemin);
    // pdfimages -list: page, num, type, width, height...
    const images = execFileSync('pdfimages', ['-list', chemin], { encoding: 'utf8' })
      .split('\n')
      .slice(2)
      .map((ligne) => ligne.trim().split(/\s+/))
      .filter((colonnes) => colonnes[2] === 'image')
      .map((colonnes) => `${colonnes[3]}x${colonnes[4]}`);
    expect(images).toContain('61x47');
    await fermerVisualiseur();
  });
});

describe('the whole road', () => {
  test('leaves no error in the page', () => {
    expect(route.erreurs).toEqual([]);
  });
});
