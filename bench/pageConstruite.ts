import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { build, preview } from 'vite';
import { CONSTRUCTION_PRODUCTION } from '../e2e/coquilleBanc';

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
