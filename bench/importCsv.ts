// CSV import benchmark in Debian's Chromium, not run by the test suites:
//   npx vite-node bench/importCsv.ts [lignes] [tours]   (1,000 rows, 3 rounds by default)
// Imports a sales CSV file into the sales module through its screen on the owner's
// computer (one journalled write per row) and prints the total, the time per row and
// where the time goes, each part timed alone on the same file.
import { resolve } from 'node:path';
import { lancerChromium } from '../e2e/chromium';
import { servirPageConstruite } from './pageConstruite';
import type { MesuresImport } from './importCsv/page';

const nombre = Number(process.argv[2] ?? 1_000);
const tours = Number(process.argv[3] ?? 3);

function mediane(valeurs: number[]): number {
  const triees = [...valeurs].sort((a, b) => a - b);
  return triees[Math.floor((triees.length - 1) / 2)];
}

const { url, fermer } = await servirPageConstruite(resolve(import.meta.dirname, 'importCsv'));
const navigateur = await lancerChromium();
try {
  const page = await navigateur.newPage({ viewport: { width: 1366, height: 768 } });
  const erreurs: string[] = [];
  page.on('pageerror', (erreur) => erreurs.push(erreur.message));
  await page.goto(url);
  await page.waitForFunction(() => typeof window.mesurerImport === 'function');
  // One round unmeasured, so the figures are those of a warm page.
  const { octets } = await page.evaluate((n) => window.mesurerImport(n), Math.min(nombre, 100));
  const mesures: MesuresImport[] = [];
  for (let tour = 0; tour < tours; tour++) mesures.push(await page.evaluate((n) => window.mesurerImport(n), nombre));
  const m = (cle: keyof MesuresImport) => mediane(mesures.map((mesure) => mesure[cle]));
  const ms = (valeur: number) => `${valeur.toFixed(0).padStart(7)} ms`;
  const parLigne = (valeur: number) => `${((valeur / nombre) * 1000).toFixed(0).padStart(6)} µs/ligne`;
  const ligne = (nom: string, cle: keyof MesuresImport) => console.log(`  ${nom.padEnd(52)} ${ms(m(cle))}  ${parLigne(m(cle))}`);

  console.log(`Import CSV de ${nombre} ventes dans le module 5 (poste du propriétaire), médiane de ${tours} tours, Chromium`);
  console.log(`  ${'Total, du choix du fichier à la liste peinte'.padEnd(52)} ${ms(m('totalMs'))}  ${parLigne(m('totalMs'))}`);
  console.log('Où va le temps (chaque partie mesurée seule sur le même fichier) :');
  ligne('lecture du fichier et décodage UTF-8', 'lectureMs');
  ligne('découpage en lignes et cellules', 'decoupageMs');
  ligne('conversion (nombres, solde calculé, valeurs auto)', 'conversionMs');
  ligne('écritures journalisées, une par ligne (tout compris)', 'ecrituresMs');
  ligne('  dont hachage SHA-256 des entrées du journal', 'hachageMs');
  ligne('  plancher : un put IndexedDB seul par ligne', 'putSeulMs');
  ligne('rechargement de la liste (lecture + premier rendu)', 'rechargementMs');
  ligne('  dont lecture de la base seule', 'lectureBaseMs');
  console.log(`  (fichier de ${Math.round((octets / Math.min(nombre, 100)) * nombre / 1024)} Kio environ ; l'import ne vérifie aucune règle du formulaire)`);
  if (process.env.BANC_DETAIL) console.log(JSON.stringify(mesures));
  if (erreurs.length > 0) console.log(`Erreurs de la page : ${erreurs.join(' | ')}`);
} finally {
  await navigateur.close();
  await fermer();
}
