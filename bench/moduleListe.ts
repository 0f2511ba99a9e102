// Module screen benchmark in Debian's Chromium, not run by the test suites:
//   npx vite-node bench/moduleListe.ts [nombre] [tours]   (5,000 sales records, 5 rounds by default)
// Prints the median and the 95th percentile of opening the screen until its rows are
// painted, of one key typed in the search box, and of one sort click.
import { resolve } from 'node:path';
import { ouvrirPageBanc } from './pageConstruite';
import type { MesuresModule } from './moduleListe/page';

const nombre = Number(process.argv[2] ?? 5_000);
const tours = Number(process.argv[3] ?? 5);

function quantile(valeurs: number[], q: number): number {
  const triees = [...valeurs].sort((a, b) => a - b);
  return triees[Math.min(triees.length - 1, Math.ceil(q * triees.length) - 1)];
}

// Timed on a production build, as the program ships it, served on loop-back.
const { page, erreurs, fermer } = await ouvrirPageBanc(
  resolve(import.meta.dirname, 'moduleListe'),
  () => typeof window.mesurerModule === 'function',
);
try {
  await page.evaluate((n) => window.preparerFiches(n), nombre);
  // One round unmeasured, so the figures are those of a warm page.
  await page.evaluate(() => window.mesurerModule(1));
  const mesures: MesuresModule = await page.evaluate((t) => window.mesurerModule(t), tours);
  const ligne = (nom: string, valeurs: number[], but: number) =>
    console.log(
      `${nom.padEnd(34)} médiane ${quantile(valeurs, 0.5).toFixed(1).padStart(7)} ms   p95 ${quantile(valeurs, 0.95).toFixed(1).padStart(7)} ms   (but < ${but} ms à p95, ${valeurs.length} mesures)`,
    );
  console.log(`${nombre} ventes, ${mesures.lignes} lignes dessinées à l'ouverture, fenêtre 1366×768`);
  ligne("Ouverture jusqu'aux lignes peintes", mesures.ouvertureMs, 500);
  ligne('Touche dans la recherche', mesures.toucheMs, 100);
  ligne('Clic de tri', mesures.triMs, 100);
  ligne('dont : lecture de la base seule', mesures.lectureMs, 500);
  if (process.env.BANC_DETAIL) console.log(JSON.stringify(mesures))
  if (erreurs.length > 0) console.log(`Erreurs de la page : ${erreurs.join(' | ')}`);
} finally {
  await fermer();
}
