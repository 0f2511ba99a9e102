// One audit-journal entry and the text its hash covers.

export interface EntreeJournal {
  /** A random UUID; the table's key. */
  id: string;
  /** ISO 8601 UTC with milliseconds and "Z". */
  horodatage: string;
  utilisateur: string;
  /** Upper-case code of the act ("CREATION", "SUPPRESSION_GROUPEE"...). */
  action: string;
  cible: string;
  details: string;
  /** `hash_courant` of the previous entry; 64 "0" for the first one. */
  hash_precedent: string;
  /** SHA-256 of the chained text, lower-case hexadecimal. */
  hash_courant: string;
  /**
   * Position in the chain, one more than the previous entry's. The chain is walked in
   * this order: clocks repeat milliseconds and go backwards, a counter does not.
   */
  sequence: number;
}

/** What an act writes into the journal; the chain fields are added when it is appended. */
export interface ActeJournal {
  utilisateur: string;
  action: string;
  cible: string;
  details: string;
}

/** `hash_precedent` of the first entry. */
export const HASH_ORIGINE = '0'.repeat(64);

/** The hashed text: the six values joined by "|", as they stand (no escaping). */
export function texteChaine(entree: Omit<EntreeJournal, 'id' | 'hash_courant' | 'sequence'>): string {
  return [
    entree.hash_precedent,
    entree.horodatage,
    entree.utilisateur,
    entree.action,
    entree.cible,
    entree.details,
  ].join('|');
}
