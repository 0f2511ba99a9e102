import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import type { Page } from 'playwright-core';
import { build, preview } from 'vite';
import { lancerChromium } from '../e2e/essais/chromium';
import { CONSTRUCTION_PRODUCTION } from '../e2e/essais/frontEndHote';

/**
 * Builds a benchmark page folder for production, as the program ships it, and serves it
 * on loop-back at a free port; `fermer` stops the server and removes the build.
 */
export async function servirPageConstruite(dossier: string): Promise<{ url: string; fermer: () => Promise<void> }> {
  const sortie = mkdtempSync(join(tmpdir(), `talmor-banc-${basename(dossier)}-`));
  await build({
    configFile: false,
    root: dossier,
    logLevel: 'error',
    ...CONSTRUCTION_PRODUCTION,
    build: { outDir: sortie, emptyOutDir: true, chunkSizeWarningLimit: 4096 },
  });
  const serveur = await preview({
    configFile: false,
    root: dossier,
    logLevel: 'error',
    build: { outDir: sortie },
    preview: { host: '127.0.0.1', port: 0, strictPort: false },
  });
  const url = serveur.resolvedUrls?.local[0];
  const fermer = async () => {
    await new Promise((fin) => serveur.httpServer.close(fin));
    rmSync(sortie, { recursive: true, force: true });
  };
  if (!url) {
    await fermer();
    throw new Error('Le serveur du banc ne donne pas son adresse.');
  }
  return { url, fermer };
}

/**
 * Builds and serves a benchmark page folder as above, opens it in Chromium at desktop
 * size and waits until `pret` holds in the page; `fermer` closes the browser and the
 * server. The page's uncaught errors are noted into `erreurs`.
 */
export async function ouvrirPageBanc(
  dossier: string,
  pret: () => boolean,
): Promise<{ page: Page; erreurs: string[]; fermer: () => Promise<void> }> {
  const serveur = await servirPageConstruite(dossier);
  const navigateur = await lancerChromium();
  const fermer = async () => {
    await navigateur.close();
    await serveur.fermer();
  };
  try {
    const page = await navigateur.newPage({ viewport: { width: 1366, height: 768 } });
    const erreurs: string[] = [];
    page.on('pageerror', (erreur) => erreurs.push(erreur.message));
    await page.goto(serveur.url);
    await page.waitForFunction(pret);
    return { page, erreurs, fermer };
  } catch (erreur) {
    await fermer();
    throw erreur;
  }
}
