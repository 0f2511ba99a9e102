// The journal screen's operations on the root's state, which keeps the list (loaded
// when a menu opens the screen) and the last check's sentence for the life of the page.
import type { EntreeJournal } from '../../foundation/journal/entree';
import { verifierJournal } from '../../foundation/journal/journal';
import type { EtatPartage } from '../etat/etatPartage';
import { DUREE_COPIE_MS, phraseVerification } from './journalAudit';

export interface EtatJournalRacine {
  entreesJournal: EntreeJournal[];
  resultatVerificationJournal: string;
  empreinteCopiee: string;
}

export async function verifierIntegriteJournal(racine: EtatPartage<EtatJournalRacine>): Promise<void> {
  try {
    racine.mettreAJour({ resultatVerificationJournal: phraseVerification(await verifierJournal()) });
  } catch {
    // A failed read of the store shows no sentence.
  }
}

export async function copierEmpreinte(racine: EtatPartage<EtatJournalRacine>, entree: EntreeJournal): Promise<void> {
  const pressePapiers = typeof navigator !== 'undefined' ? navigator.clipboard : undefined;
  if (pressePapiers?.writeText) {
    try {
      await pressePapiers.writeText(entree.hash_courant);
    } catch {
      return;
    }
  }
  racine.mettreAJour({ empreinteCopiee: entree.id });
  // A later copy of another row keeps its label for its own full time.
  setTimeout(() => {
    racine.mettreAJour((etat) => (etat.empreinteCopiee === entree.id ? { empreinteCopiee: '' } : {}));
  }, DUREE_COPIE_MS);
}
