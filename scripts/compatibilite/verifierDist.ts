// Refuses a built front-end that holds syntax, built-ins or regular-expression
// features the target browsers lack. Every script under dist/ is read, so the
// check follows whatever chunks the build makes.
// Usage: npx vite-node scripts/compatibilite/verifierDist.ts [dossier dist]
import { readdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { analyserScript, type Fonction } from './analyseScript';
import { navigateursCibles } from './navigateursCibles';

const dossier = resolve(process.argv[2] ?? process.env.TALMOR_DIST ?? 'dist');
const cibles = `Safari ${navigateursCibles.safari}, Chrome ${navigateursCibles.chrome}`;
const versions = (fonction: Fonction) =>
  [
    fonction.safari === null ? 'absent de Safari' : `dès Safari ${fonction.safari}`,
    fonction.chrome === null ? 'absent de Chrome' : `dès Chrome ${fonction.chrome}`,
  ].join(', ');

let scripts: string[] = [];
try {
  scripts = readdirSync(dossier, { recursive: true, encoding: 'utf8' }).filter((nom) => /\.m?js$/.test(nom));
} catch {
  // Reported just below, as an empty folder is.
}
if (scripts.length === 0) {
  console.error(`Aucun script dans ${dossier} : construisez le front-end d'abord (scripts/construire.sh).`);
  process.exit(1);
}

let total = 0;
for (const nom of scripts.sort()) {
  const problemes = analyserScript(readFileSync(join(dossier, nom), 'utf8'), nom);
  total += problemes.length;
  for (const { ligne, colonne, fonction } of problemes) {
    console.error(`${nom}:${ligne}:${colonne} : ${fonction.nom} (${versions(fonction)}) manque aux navigateurs pris en charge (${cibles}).`);
  }
}
if (total > 0) {
  console.error(`${total} incompatibilité(s) dans ${scripts.length} script(s).`);
  process.exit(1);
}
console.log(`${scripts.length} script(s) compatibles avec ${cibles}.`);
