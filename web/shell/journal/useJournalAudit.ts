// The journal screen's state, held by the root so that the list and the last
// check's sentence outlive the screen (Back shows them as they were).
import { useCallback, useEffect, useRef, useState } from 'react';
import type { EntreeJournal } from '../../foundation/journal/entree';
import { verifierJournal } from '../../foundation/journal/journal';
import { chargerEntreesJournal, DUREE_COPIE_MS, phraseVerification } from './journalAudit';

export interface EtatJournalAudit {
  entreesJournal: EntreeJournal[];
  resultatVerificationJournal: string;
  empreinteCopiee: string;
  /** Called when a menu opens the screen; a failed read keeps the former list. */
  chargerJournal: () => Promise<void>;
  verifierIntegrite: () => Promise<void>;
  copierEmpreinte: (entree: EntreeJournal) => Promise<void>;
}

export function useJournalAudit(): EtatJournalAudit {
  const [entreesJournal, setEntreesJournal] = useState<EntreeJournal[]>([]);
  const [resultatVerificationJournal, setResultat] = useState('');
  const [empreinteCopiee, setEmpreinteCopiee] = useState('');
  const minuteries = useRef(new Set<ReturnType<typeof setTimeout>>());

  useEffect(() => {
    const actives = minuteries.current;
    return () => {
      actives.forEach(clearTimeout);
      actives.clear();
    };
  }, []);

  const chargerJournal = useCallback(async () => {
    try {
      setEntreesJournal(await chargerEntreesJournal());
    } catch {
      // The screen keeps its former list.
    }
  }, []);

  const verifierIntegrite = useCallback(async () => {
    try {
      setResultat(phraseVerification(await verifierJournal()));
    } catch {
      // A failed read of the store shows no sentence.
    }
  }, []);

  const copierEmpreinte = useCallback(async (entree: EntreeJournal) => {
    const pressePapiers = typeof navigator !== 'undefined' ? navigator.clipboard : undefined;
    if (pressePapiers?.writeText) {
      try {
        await pressePapiers.writeText(entree.hash_courant);
      } catch {
        return;
      }
    }
    setEmpreinteCopiee(entree.id);
    const minuterie = setTimeout(() => {
      minuteries.current.delete(minuterie);
      // A later copy of another row keeps its own label for its full time.
      setEmpreinteCopiee((actuelle) => (actuelle === entree.id ? '' : actuelle));
    }, DUREE_COPIE_MS);
    minuteries.current.add(minuterie);
  }, []);

  return {
    entreesJournal,
    resultatVerificationJournal,
    empreinteCopiee,
    chargerJournal,
    verifierIntegrite,
    copierEmpreinte,
  };
}
