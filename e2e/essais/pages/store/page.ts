// Test page: runs the store scenarios in the browser and hands back what they observed.
import { verifierJournal, type VerificationJournal } from '../../../../web/foundation/journal/journal';
import { baseLocale } from '../../../../web/foundation/store/base';
import { enregistrerFiche } from '../../../../web/foundation/store/fiches';
import { condenseRetarde, scenariosStockage, type Observation } from '../../../../web/foundation/essais/scenariosStockage';
import { viderBase } from '../../../../web/foundation/essais/viderBase';

declare global {
  interface Window {
    executerScenario: (nom: string) => Promise<Observation | { erreur: string }>;
    transactionQuiAttendUnCondense: () => Promise<{ erreur: string; restantes: string[] }>;
    viderBase: () => Promise<void>;
    ecrireEnRafale: (nombre: number, auteur: string) => Promise<number[]>;
    verifierJournal: () => Promise<VerificationJournal>;
  }
}

window.viderBase = viderBase;
window.verifierJournal = verifierJournal;

/** Concurrent writes of one record from this page; the versions they produced. */
window.ecrireEnRafale = async (nombre, auteur) => {
  const ecritures = Array.from({ length: nombre }, () =>
    enregistrerFiche('parcelles_terres_vives', { id: 'partagee' }, auteur),
  );
  return (await Promise.all(ecritures)).map((fiche) => fiche.version_enregistrement);
};

window.executerScenario = async (nom) => {
  const scenario = scenariosStockage.find((s) => s.nom === nom);
  if (!scenario) return { erreur: `scénario inconnu : ${nom}` };
  try {
    return await scenario.executer();
  } catch (erreur) {
    return { erreur: erreur instanceof Error ? `${erreur.name}: ${erreur.message}` : String(erreur) };
  }
};

// What the store's writes avoid: a transaction that waits on a digest answered in a
// later task is committed by the browser before its end, half done.
window.transactionQuiAttendUnCondense = async () => {
  await baseLocale.meta.clear();
  const condense = condenseRetarde();
  let erreur = 'aucune';
  try {
    await baseLocale.transaction('rw', baseLocale.meta, async () => {
      await baseLocale.meta.put({ cle: 'avant', valeur: 1 });
      await condense('SHA-256', new Uint8Array(1));
      await baseLocale.meta.put({ cle: 'apres', valeur: 1 });
    });
  } catch (e) {
    erreur = e instanceof Error ? e.name : String(e);
  }
  return { erreur, restantes: (await baseLocale.meta.toCollection().primaryKeys()).map(String) };
};
