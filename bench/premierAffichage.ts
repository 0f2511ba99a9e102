// The built front-end in Chromium: time from navigation start to the first
// paint and to the first screen drawn (the first-run wizard), on a fresh
// profile each time, beside a static page with the same marker; the same page
// again as the LAN server serves it (its host marker added), where the other
// screens are fetched ahead once the first one shows; then the bundle's size
// raw, gzip and brotli.
//   npx vite-node bench/premierAffichage.ts [tours]
import { cp, mkdir, mkdtemp, readdir, readFile, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { lancerChromium } from '../e2e/essais/chromium';
import { construireFrontEnd, servirFrontEnd } from '../e2e/essais/frontEndHote';
import { chargeMachine } from './chargeMachine';

const tours = Number(process.argv[2] ?? 10);
const dossier = await mkdtemp(join(tmpdir(), 'talmor-bench-affichage-'));
const dist = join(dossier, 'dist');
await construireFrontEnd(dist);
// The reference: a static page holding the same marker, served by the same server.
const statique = join(dossier, 'statique');
await mkdir(join(statique, 'assets'), { recursive: true });
await writeFile(
  join(statique, 'index.html'),
  '<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Référence</title></head>' +
    '<body><div data-testid="assistant-initialisation">Bienvenue</div></body></html>',
);
// The page as a collaborator gets it: the same files, the LAN server's marker in the page.
const servie = join(dossier, 'servie');
await cp(dist, servie, { recursive: true });
const page = await readFile(join(servie, 'index.html'), 'utf8');
await writeFile(join(servie, 'index.html'), page.replace('</head>', '<meta name="talmor-wifi-host" content="1" /></head>'));
const application = await servirFrontEnd(dist);
const applicationServie = await servirFrontEnd(servie);
const reference = await servirFrontEnd(statique);
const navigateur = await lancerChromium();

const mediane = (valeurs: number[]) => [...valeurs].sort((a, b) => a - b)[Math.floor(valeurs.length / 2)];

/** One load on a fresh profile: [first paint, first screen drawn], from navigation start. */
async function charger(url: string): Promise<[number, number]> {
  const contexte = await navigateur.newContext({ viewport: { width: 1366, height: 768 } });
  const page = await contexte.newPage();
  await page.addInitScript(() => {
    new MutationObserver((_, observateur) => {
      if (!document.querySelector('[data-testid="assistant-initialisation"]')) return;
      observateur.disconnect();
      requestAnimationFrame(() => {
        (window as unknown as { __premierEcran: number }).__premierEcran = performance.now();
      });
    }).observe(document, { childList: true, subtree: true });
  });
  await page.goto(url);
  await page.waitForFunction(() => (window as unknown as { __premierEcran?: number }).__premierEcran !== undefined);
  const mesures = await page.evaluate(() => [
    performance.getEntriesByName('first-paint')[0]?.startTime ?? NaN,
    (window as unknown as { __premierEcran: number }).__premierEcran,
  ]);
  await contexte.close();
  return [mesures[0], mesures[1]];
}

// Alternating loads, so that the shared machine's load weighs on both the same way.
const peinture: number[] = [];
const ecran: number[] = [];
const ecranServie: number[] = [];
const peintureReference: number[] = [];
const ecranReference: number[] = [];
for (let i = 0; i < tours; i++) {
  const [p, e] = await charger(application.url);
  const [, es] = await charger(applicationServie.url);
  const [pr, er] = await charger(reference.url);
  peinture.push(p);
  ecran.push(e);
  ecranServie.push(es);
  peintureReference.push(pr);
  ecranReference.push(er);
}
const ligne = (nom: string, mesure: number[], ref: number[]) =>
  `  ${nom.padEnd(38)}${mediane(mesure).toFixed(1).padStart(8)} ms   page statique ${mediane(ref).toFixed(1).padStart(7)} ms   rapport ${(mediane(mesure) / mediane(ref)).toFixed(2)}`;
console.log(`Chromium, ${tours} chargements à neuf de chaque page en alternance (1366 × 768), médiane :`);
console.log(ligne('navigation → première peinture', peinture, peintureReference));
console.log(ligne('navigation → premier écran dessiné', ecran, ecranReference));
console.log(ligne('même page servie aux collaborateurs', ecranServie, ecranReference));
console.log(`  ${chargeMachine()}`);

async function fichiers(racine: string): Promise<string[]> {
  const entrees = await readdir(racine, { withFileTypes: true, recursive: true });
  return entrees.filter((e) => e.isFile()).map((e) => join(e.parentPath, e.name));
}

const ko = (octets: number) => `${(octets / 1024).toFixed(1).padStart(8)} Kio`;
let total = { brut: 0, gzip: 0, brotli: 0 };
const lignes: string[] = [];
for (const fichier of (await fichiers(dist)).sort()) {
  if (!/\.(js|css|html)$/.test(fichier)) continue;
  const octets = await readFile(fichier);
  const gzip = gzipSync(octets, { level: 9 }).length;
  const brotli = brotliCompressSync(octets, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  total = { brut: total.brut + octets.length, gzip: total.gzip + gzip, brotli: total.brotli + brotli };
  lignes.push(`  ${relative(dist, fichier).padEnd(36)}${ko(octets.length)}${ko(gzip)}${ko(brotli)}`);
}
console.log(`\nTaille (brut, gzip -9, brotli 11) :\n${lignes.join('\n')}`);
console.log(`  ${'total'.padEnd(36)}${ko(total.brut)}${ko(total.gzip)}${ko(total.brotli)}`);
console.log(`  dossier dist entier : ${ko((await Promise.all((await fichiers(dist)).map((f) => stat(f)))).reduce((s, f) => s + f.size, 0))}`);

await navigateur.close();
await new Promise((ok) => application.serveur.close(ok));
await new Promise((ok) => applicationServie.serveur.close(ok));
await new Promise((ok) => reference.serveur.close(ok));
await rm(dossier, { recursive: true, force: true });
