// CSV import benchmark in Debian's Chromium, not run by the test suites:
//   npx vite-node bench/importCsv.ts [lignes,…] [tours]   (1,000 then 10,000 rows, 3 rounds by default)
// Imports a sales CSV file into the sales module through its screen on the owner's
// computer (rows written in journalled batches), on the production build, and prints
// the total beside its reference measured in the same round on the same records, one
// bulk put of them, with the ratio and the machine's load; then where the time goes,
// each part timed alone on the same file.
import { readFileSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import { resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { ouvrirPageBanc } from './pageConstruite';
import type { MesuresImport } from './importCsv/page';

const tailles = (process.argv[2] ?? '1000,10000').split(',').map(Number);
const tours = Number(process.argv[3] ?? 3);
/** The goal: the whole import within this many times one bulk put of the same records. */
const OBJECTIF = 3;

function mediane(valeurs: number[]): number {
  const triees = [...valeurs].sort((a, b) => a - b);
  return triees[Math.floor((triees.length - 1) / 2)];
}

const charge = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

async function mesurer(page: Page, nombre: number) {
  const mesures: MesuresImport[] = [];
  for (let tour = 0; tour < tours; tour++) mesures.push(await page.evaluate((n) => window.mesurerImport(n), nombre));
  const m = (cle: keyof MesuresImport) => mediane(mesures.map((mesure) => mesure[cle]));
  // The ratio of each round, its total over its own reference, then their median.
  const rapport = mediane(mesures.map((mesure) => mesure.totalMs / mesure.bulkPutMs));
  const ms = (valeur: number) => `${valeur.toFixed(0).padStart(7)} ms`;
  const parLigne = (valeur: number) => `${((valeur / nombre) * 1000).toFixed(0).padStart(6)} µs/ligne`;
  const ligne = (nom: string, cle: keyof MesuresImport) => console.log(`  ${nom.padEnd(52)} ${ms(m(cle))}  ${parLigne(m(cle))}`);

  console.log(`\nImport CSV de ${nombre} ventes dans le module 5 (poste du propriétaire), médiane de ${tours} tours, Chromium`);
  ligne('Total, du choix du fichier à la liste peinte', 'totalMs');
  ligne('Référence : un bulkPut des mêmes fiches', 'bulkPutMs');
  console.log(`  Rapport total / référence : ${rapport.toFixed(2)} (objectif ≤ ${OBJECTIF}, ${rapport <= OBJECTIF ? 'atteint' : 'non atteint'}) ; charge de la machine : ${charge()}`);
  console.log('Où va le temps (chaque partie mesurée seule sur le même fichier) :');
  ligne('lecture du fichier et décodage UTF-8', 'lectureMs');
  ligne('découpage en lignes et cellules', 'decoupageMs');
  ligne('conversion (nombres, solde calculé, valeurs auto)', 'conversionMs');
  ligne('écritures journalisées par lots (tout compris)', 'ecrituresMs');
  ligne('  dont hachage SHA-256 des entrées du journal', 'hachageMs');
  ligne('  les mêmes lots sans journal (mode formation)', 'ecrituresFormationMs');
  ligne('rechargement de la liste (lecture + premier rendu)', 'rechargementMs');
  ligne('  dont lecture de la base seule', 'lectureBaseMs');
  if (process.env.BANC_DETAIL) console.log(JSON.stringify(mesures));
}

const { page, erreurs, fermer } = await ouvrirPageBanc(
  resolve(import.meta.dirname, 'importCsv'),
  () => typeof window.mesurerImport === 'function',
);
try {
  console.log(`Charge de la machine au départ (1, 5, 15 min) : ${charge()} sur ${availableParallelism()} cœurs`);
  // One round unmeasured, so the figures are those of a warm page.
  await page.evaluate((n) => window.mesurerImport(n), 100);
  for (const nombre of tailles) await mesurer(page, nombre);
  if (erreurs.length > 0) console.log(`Erreurs de la page : ${erreurs.join(' | ')}`);
} finally {
  await fermer();
}
