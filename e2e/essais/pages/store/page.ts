// Test page: runs the store scenarios in the browser and hands back what they observed.
import { verifierJournal, type VerificationJournal } from '../../../../web/foundation/journal/journal';
import { enregistrerFiche } from '../../../../web/foundation/store/fiches';
import { scenariosStockage, transactionQuiAttendUnCondense, type Observation } from '../../../../web/foundation/essais/scenariosStockage';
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
window.transactionQuiAttendUnCondense = transactionQuiAttendUnCondense;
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
