// What the records' history costs in what leaves the computer, not run by the test suites:
//   npx vite-node bench/tailleHistorique.ts [nombre]   (10,000 records by default)
// Builds the records of the five modules from their samples, stamped by the store's own
// stamp, as written once, after three writes and after more writes than the history keeps,
// with 2,000 deletion markers; prints the size of the LAN snapshot's tables and markers
// (compact, and gzip as a phone that accepts it gets them) and of a sync package, with the
// history and without it (as the program wrote them before).
import { gzipSync } from 'node:zlib';
import { estampilleStore } from '../web/foundation/modules/enveloppe';
import { modulesMetier } from '../web/foundation/modules/catalogue';
import { HISTORIQUE_RETENU } from '../web/foundation/modules/historique';
import type { FicheModule } from '../web/foundation/modules/types';
import { uuidAleatoire } from '../web/foundation/secrets/crypto';
import { MAX_TOMBSTONES, marqueurSuppression } from '../web/foundation/store/tombstones';
import type { Tombstone } from '../web/foundation/store/types';
import { construirePaquet, serialiserPaquet } from '../web/shell/services/synchro/paquetSynchronisation';

const nombre = Number(process.argv[2] ?? 10_000);
const MAINTENANT = '2026-12-14T10:00:00.000Z';

/** `nombre` records spread over the modules, each written `ecritures` times. */
function tables(ecritures: number): Record<string, FicheModule[]> {
  const resultat: Record<string, FicheModule[]> = {};
  modulesMetier.forEach((module, m) => {
    const part = Math.floor(nombre / modulesMetier.length) + (m < nombre % modulesMetier.length ? 1 : 0);
    resultat[module.table] = Array.from({ length: part }, (_, i) => {
      const id = uuidAleatoire();
      let fiche: FicheModule | undefined;
      for (let e = 0; e < ecritures; e++) {
        fiche = estampilleStore({ ...module.exemples[i % module.exemples.length] }, { id, operation: uuidAleatoire() }, fiche, MAINTENANT, false);
      }
      return fiche as FicheModule;
    });
  });
  return resultat;
}

const sansHistorique = <T extends object>(objet: T): T => {
  const { historique: _h, ...reste } = objet as T & { historique?: unknown };
  return reste as T;
};

function marqueurs(): Tombstone[] {
  return Array.from({ length: MAX_TOMBSTONES }, () => {
    const supprimee = estampilleStore({}, { id: uuidAleatoire(), operation: uuidAleatoire() }, undefined, MAINTENANT, false);
    return marqueurSuppression(modulesMetier[0].table, String(supprimee.id), MAINTENANT, 'awa', supprimee);
  });
}

const ko = (octets: number) => `${(octets / 1024).toFixed(0).padStart(6)} Kio`;
const ecart = (apres: number, avant: number) => `+${((apres / avant - 1) * 100).toFixed(1)} % (+${((apres - avant) / nombre).toFixed(1)} o par fiche)`;

function mesurer(nom: string, contenu: Record<string, FicheModule[]>, liste: Tombstone[]) {
  const snapshot = (t: Record<string, FicheModule[]>, l: Tombstone[]) => JSON.stringify({ tables: t, tombstones: l });
  const paquet = (t: Record<string, FicheModule[]>, l: Tombstone[]) => serialiserPaquet(construirePaquet(t, l, 'TVX-0A1B2C3D', new Date(MAINTENANT)));
  const avantTables = Object.fromEntries(Object.entries(contenu).map(([table, fiches]) => [table, fiches.map(sansHistorique)]));
  const avantListe = liste.map(sansHistorique);
  const lignes: [string, string, string][] = [
    ['snapshot', snapshot(avantTables, avantListe), snapshot(contenu, liste)],
    ['paquet', paquet(avantTables, avantListe), paquet(contenu, liste)],
  ];
  console.log(`\n${nom}`);
  for (const [quoi, avant, apres] of lignes) {
    const [a, b] = [Buffer.byteLength(avant), Buffer.byteLength(apres)];
    console.log(`  ${quoi.padEnd(9)} avant ${ko(a)}   après ${ko(b)}   ${ecart(b, a)}`);
    if (quoi === 'snapshot') {
      const [ga, gb] = [gzipSync(avant).length, gzipSync(apres).length];
      console.log(`  ${'  gzip'.padEnd(9)} avant ${ko(ga)}   après ${ko(gb)}   ${ecart(gb, ga)}`);
    }
  }
}

const liste = marqueurs();
console.log(`${nombre} fiches des cinq modules, ${MAX_TOMBSTONES} marqueurs de suppression, historique de ${HISTORIQUE_RETENU} versions au plus`);
mesurer('chaque fiche écrite une fois', tables(1), liste);
mesurer('chaque fiche écrite trois fois', tables(3), liste);
mesurer(`chaque fiche écrite ${HISTORIQUE_RETENU + 4} fois (historique plein)`, tables(HISTORIQUE_RETENU + 4), liste);
