// The journal screen's entries and the results of its checks.
import type { EntreeJournal } from '../../foundation/journal/entree';

export interface EtatJournal {
  entreesJournal: EntreeJournal[];
  /** The sentence of the last journal check, kept for the life of the page. */
  resultatVerificationJournal: string;
  /** The id of the journal entry whose hash was copied last, for a moment. */
  empreinteCopiee: string;
}

export function etatJournalInitial(): EtatJournal {
  return {
    entreesJournal: [],
    resultatVerificationJournal: '',
    empreinteCopiee: '',
  };
}
