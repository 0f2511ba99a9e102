// Store benchmark in Debian's Chromium, not run by the test suites:
//   npx vite-node bench/store.ts [nombre]      (10,000 records by default)
import { resolve } from 'node:path';
import { lancerChromium } from '../e2e/essais/chromium';
import { chargeMachine } from './chargeMachine';
import { servirPageConstruite } from './pageConstruite';
import type { MesuresStockage } from './store/page';

const nombre = Number(process.argv[2] ?? 10_000);
const { url, fermer } = await servirPageConstruite(resolve(import.meta.dirname, 'store'));
const navigateur = await lancerChromium();
try {
  const page = await navigateur.newPage();
  await page.goto(url);
  await page.waitForFunction(() => typeof window.mesurerStockage === 'function');
  const mesures: MesuresStockage = await page.evaluate((n) => window.mesurerStockage(n), nombre);
  const format = (ms: number) => `${(ms / 1000).toFixed(2)} s (${((ms * 1000) / nombre).toFixed(0)} µs par fiche)`;
  console.log(`${nombre} enregistrerFiche séquentiels : ${format(mesures.ecrituresMs)}`);
  console.log(`${nombre} put Dexie, une transaction chacun : ${format(mesures.putsMs)}`);
  console.log(`rapport : ${(mesures.ecrituresMs / mesures.putsMs).toFixed(2)}`);
  console.log(chargeMachine());
  console.log(`verifierJournal sur ${mesures.verification.total} entrées : ${(mesures.verificationMs / 1000).toFixed(2)} s, intact=${mesures.verification.intact}`);
} finally {
  await navigateur.close();
  await fermer();
}
