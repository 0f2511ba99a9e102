// What every road through the built page starts with: the page's errors noted,
// a new owner created through the setup wizard, and pictures of the page at every
// size in both themes.
import { join } from 'node:path';
import type { Page } from 'playwright-core';

/** The window sizes every screen is checked at: phone, tablet and desktop. */
export const TAILLES = {
  telephone: { width: 390, height: 844 },
  tablette: { width: 800, height: 1280 },
  bureau: { width: 1366, height: 768 },
} as const;

/**
 * Pictures of the page as it stands at every size, light then dark, for a person to
 * look at (`<nom>-<size>-<theme>.png` in `dossier`). `verifier` runs after each
 * picture, so that a fault it finds leaves its picture behind. The page is given
 * back at the size and theme it had.
 */
export async function capturerTaillesEtThemes(page: Page, dossier: string, nom: string, verifier?: () => Promise<void>): Promise<void> {
  const taille = page.viewportSize();
  const themeInitial = await page.evaluate(() => document.documentElement.dataset.theme ?? 'clair');
  for (const [libelle, dimensions] of Object.entries(TAILLES)) {
    await page.setViewportSize(dimensions);
    for (const theme of ['clair', 'sombre']) {
      await page.evaluate((valeur) => (document.documentElement.dataset.theme = valeur), theme);
      await page.screenshot({ path: join(dossier, `${nom}-${libelle}-${theme}.png`) });
      await verifier?.();
    }
  }
  await page.evaluate((valeur) => (document.documentElement.dataset.theme = valeur), themeInitial);
  if (taille) await page.setViewportSize(taille);
}

/**
 * Notes the page's uncaught errors and console errors into `erreurs`. `ignorees`
 * leaves out the console lines a road causes on purpose (a stopped server, an
 * outside address the test refuses).
 */
export function noterErreursPage(page: Page, erreurs: string[], ignorees?: RegExp): void {
  page.on('console', (message) => {
    if (message.type() === 'error' && !ignorees?.test(message.text())) erreurs.push(message.text());
  });
  page.on('pageerror', (erreur) => erreurs.push(erreur.message));
}

export interface NouveauProprietaire {
  identifiant: string;
  pin: string;
  /** Given, they are typed in the wizard's optional structure step. */
  structure?: string;
  signataire?: string;
}

/** Opens the page on the setup wizard and creates its owner; resolves on the dashboard. */
export async function creerProprietaire(page: Page, url: string, proprietaire: NouveauProprietaire): Promise<void> {
  await page.goto(url);
  await page.getByTestId('assistant-initialisation').waitFor();
  await page.getByTestId('champ-identifiant').fill(proprietaire.identifiant);
  await page.getByTestId('champ-pin').fill(proprietaire.pin);
  if (proprietaire.structure !== undefined || proprietaire.signataire !== undefined) {
    await page.getByText('Configurer ma structure').click();
    if (proprietaire.structure !== undefined) await page.getByLabel('Nom de votre structure').fill(proprietaire.structure);
    if (proprietaire.signataire !== undefined) await page.getByLabel('Nom complet du signataire').fill(proprietaire.signataire);
  }
  await page.getByTestId('bouton-creer-proprietaire').click();
  await page.getByTestId('accueil').waitFor();
}

/**
 * Presses the viewer's "Imprimer" with the browser's print dialogs stubbed, the
 * print frame's included, and waits until a print frame holding `texte` has been
 * printed. A real print in headless Chromium starts a moment after the press and,
 * while it runs, swallows the next steps' clicks and Back.
 */
export async function imprimerDepuisVisualiseur(page: Page, texte: string): Promise<void> {
  await page.evaluate(() => {
    window.print = () => undefined;
    const marquer = (cadre: HTMLIFrameElement) => {
      if (cadre.contentWindow) cadre.contentWindow.print = () => cadre.setAttribute('data-essai-imprime', '');
    };
    document.querySelectorAll('iframe').forEach(marquer);
    new MutationObserver((changements) => {
      for (const changement of changements) for (const noeud of changement.addedNodes) if (noeud instanceof HTMLIFrameElement) marquer(noeud);
    }).observe(document.body, { childList: true });
  });
  await page.getByTestId('apercu-imprimer').click();
  await page.waitForFunction(
    (attendu) =>
      Array.from(document.querySelectorAll('iframe[data-essai-imprime]')).some((cadre) =>
        ((cadre as HTMLIFrameElement).contentDocument?.body?.textContent ?? '').includes(attendu),
      ),
    texte,
  );
}
