import { mkdtemp, rm } from 'node:fs/promises';
import { join, resolve } from 'node:path';
import { tmpdir } from 'node:os';
import { createServer } from 'vite';

const racine = resolve(import.meta.dirname, '../..');

/**
 * Serves a test page folder of e2e/essais/pages/ with Vite on loopback, at a free port, so that the
 * page can import the front-end's sources as they stand. `dependances` names further CommonJS
 * entries the page imports (the PDF engine), bundled at start too. `fermer` stops the server and
 * removes the bundles it made, which no other run shares.
 */
export async function servirPageTest(
  nom: string,
  dependances: string[] = [],
): Promise<{ url: string; fermer: () => Promise<void> }> {
  const dossier = resolve(racine, 'e2e/essais/pages', nom);
  const cache = await mkdtemp(join(tmpdir(), `talmor-vite-${nom}-`));
  const serveur = await createServer({
    configFile: false,
    root: dossier,
    logLevel: 'error',
    cacheDir: cache,
    // Dexie's package entry is CommonJS: bundle it at start, with only what the page names, and
    // discover nothing later. An entry the page never imports makes Vite bundle again once its
    // crawl ends, and that reloads the page in the middle of a test.
    optimizeDeps: { noDiscovery: true, include: ['dexie', ...dependances] },
    server: { host: '127.0.0.1', port: 0, strictPort: false, hmr: false, fs: { allow: [racine] } },
  });
  await serveur.listen();
  const url = serveur.resolvedUrls?.local[0];
  if (!url) throw new Error('Le serveur de la page de test ne donne pas son adresse.');
  const fermer = async () => {
    await serveur.close();
    await rm(cache, { recursive: true, force: true });
  };
  return { url, fermer };
}
