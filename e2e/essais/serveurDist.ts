import { createServer, type Server } from 'node:http';
import { readFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { extname, resolve, sep } from 'node:path';
import type { AddressInfo } from 'node:net';

const racine = resolve(import.meta.dirname, '../..');

const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.json': 'application/json',
  '.ttf': 'font/ttf',
  '.woff2': 'font/woff2',
};

/**
 * Serves the built front-end (dist/, made by scripts/construire.sh) as it stands,
 * on loopback at a free port: the page the users get, not the sources.
 */
export async function servirDist(dossier = process.env.TALMOR_DIST ?? resolve(racine, 'dist')): Promise<{ serveur: Server; url: string }> {
  if (!existsSync(resolve(dossier, 'index.html'))) {
    throw new Error(`Le front-end construit est absent de ${dossier} : lancez scripts/construire.sh d'abord.`);
  }
  const serveur = createServer(async (requete, reponse) => {
    const chemin = decodeURIComponent(new URL(requete.url ?? '/', 'http://127.0.0.1').pathname);
    const fichier = resolve(dossier, `.${chemin.endsWith('/') ? `${chemin}index.html` : chemin}`);
    if (fichier !== dossier && !fichier.startsWith(dossier + sep)) {
      reponse.writeHead(403).end();
      return;
    }
    try {
      const contenu = await readFile(fichier);
      reponse.writeHead(200, { 'Content-Type': TYPES[extname(fichier)] ?? 'application/octet-stream' }).end(contenu);
    } catch {
      reponse.writeHead(404).end();
    }
  });
  await new Promise<void>((pret) => serveur.listen(0, '127.0.0.1', pret));
  const { port } = serveur.address() as AddressInfo;
  return { serveur, url: `http://127.0.0.1:${port}/` };
}
