// Guarded web storage: a page may run where storage is missing, full or
// refused, so a failed read gives null and a failed write is ignored.

type Zone = 'local' | 'session';

function zone(nom: Zone): Storage {
  return nom === 'local' ? globalThis.localStorage : globalThis.sessionStorage;
}

export function lireStockage(cle: string, nom: Zone = 'local'): string | null {
  try {
    return zone(nom).getItem(cle);
  } catch {
    return null;
  }
}

/** Whether the value was kept; most callers may ignore it. */
export function ecrireStockage(cle: string, valeur: string, nom: Zone = 'local'): boolean {
  try {
    zone(nom).setItem(cle, valeur);
    return true;
  } catch {
    // Storage full or refused: the value is simply not kept.
    return false;
  }
}

export function retirerStockage(cle: string, nom: Zone = 'local'): void {
  try {
    zone(nom).removeItem(cle);
  } catch {
    // Nothing to undo.
  }
}

/** A per-account key: the device key, "-" and the account's id. */
export function cleCompte(cleAppareil: string, compteId: string): string {
  return `${cleAppareil}-${compteId}`;
}
