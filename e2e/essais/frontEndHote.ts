// Test support of the shell's browser tests: the built front-end, served on
// loop-back with the desktop host's script policy (the page's own scripts by
// hash, nothing inline), and an owner's account put into the page's store.
import { createHash } from 'node:crypto';
import { readdir, readFile } from 'node:fs/promises';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { extname, join, normalize } from 'node:path';
import type { Page } from 'playwright-core';
import { build } from 'vite';

const racine = new URL('../..', import.meta.url).pathname;

/**
 * React's production build, whatever NODE_ENV the runner set: vite-node sets it to
 * development and Vitest to test, and Vite would carry either into the bundle (React's
 * development build, and JSX compiled for it).
 */
export const CONSTRUCTION_PRODUCTION = {
  mode: 'production',
  define: { 'process.env.NODE_ENV': JSON.stringify('production') },
  esbuild: { jsx: 'automatic', jsxDev: false },
} as const;

/** Builds the front-end as the program embeds it. */
export async function construireFrontEnd(dossier: string): Promise<void> {
  await build({
    ...CONSTRUCTION_PRODUCTION,
    root: join(racine, 'web/public'),
    configFile: join(racine, 'vite.config.ts'),
    logLevel: 'silent',
    build: { outDir: dossier, emptyOutDir: true },
  });
}

const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};

/** The host's addition to the page's policy: scripts from the page's origin whose hash it knows. */
async function politiqueScripts(dossier: string): Promise<string> {
  const scripts = (await readdir(join(dossier, 'assets'))).filter((nom) => nom.endsWith('.js'));
  const empreintes = await Promise.all(
    scripts.map(async (nom) => `'sha256-${createHash('sha256').update(await readFile(join(dossier, 'assets', nom))).digest('base64')}'`),
  );
  return `script-src 'self' ${empreintes.join(' ')}`;
}

/** Serves the built folder on 127.0.0.1 at a free port; any path without a file gets the page. */
export async function servirFrontEnd(dossier: string): Promise<{ serveur: Server; url: string }> {
  const politique = await politiqueScripts(dossier);
  const serveur = createServer(async (requete, reponse) => {
    const chemin = normalize(decodeURIComponent((requete.url ?? '/').split('?')[0])).replace(/^(\.\.[/\\])+/, '');
    let fichier = join(dossier, chemin);
    let octets: Buffer;
    try {
      octets = await readFile(fichier);
    } catch {
      fichier = join(dossier, 'index.html');
      octets = await readFile(fichier);
    }
    const entetes: Record<string, string> = { 'Content-Type': TYPES[extname(fichier)] ?? 'application/octet-stream' };
    if (fichier.endsWith('.html')) entetes['Content-Security-Policy'] = politique;
    reponse.writeHead(200, entetes).end(octets);
  });
  await new Promise<void>((ok) => serveur.listen(0, '127.0.0.1', ok));
  return { serveur, url: `http://127.0.0.1:${(serveur.address() as AddressInfo).port}/` };
}

export const PROPRIETAIRE = {
  id: 'c-proprietaire',
  identifiant: 'Kofi',
  nom_affiche: 'Kofi',
  nom_complet: 'Kofi Mensah',
  role: 'proprietaire',
  sel_hex: '0123456789abcdef0123456789abcdef',
  pin_hash_hex: '0'.repeat(64),
  actif: true,
  cree_le: '2026-12-01T08:00:00.000Z',
};

/**
 * Puts the owner's account into the store the page created at its first
 * start, opens this tab's session on it and reloads: the page opens on the
 * main frame.
 */
export async function ouvrirSessionProprietaire(page: Page, theme: 'clair' | 'sombre' = 'clair'): Promise<void> {
  await page.waitForFunction(() => !document.body.textContent?.startsWith('Chargement'));
  await page.evaluate(
    async ({ compte, theme }) => {
      const base = await new Promise<IDBDatabase>((ok, ko) => {
        const ouverture = indexedDB.open('talmor_com_talmor_terres_vives');
        ouverture.onsuccess = () => ok(ouverture.result);
        ouverture.onerror = () => ko(ouverture.error);
      });
      await new Promise<void>((ok, ko) => {
        const transaction = base.transaction('comptes', 'readwrite');
        transaction.objectStore('comptes').put(compte);
        transaction.oncomplete = () => ok();
        transaction.onerror = () => ko(transaction.error);
      });
      base.close();
      sessionStorage.setItem('talmor-session-uid', compte.id);
      localStorage.setItem('talmor-theme', theme);
    },
    { compte: PROPRIETAIRE, theme },
  );
  await page.reload();
  await page.locator('.talmor-layout').waitFor();
}
