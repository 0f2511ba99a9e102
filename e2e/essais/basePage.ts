import type { Page } from 'playwright-core';

// The page's IndexedDB database, read and written from the tests as the page holds it,
// for what a road must check or set up without going through the screens.
export const BASE = 'talmor_com_talmor_terres_vives';

/** Reads a whole object store of the page's database. */
export function lireTable(page: Page, table: string): Promise<Record<string, unknown>[]> {
  return page.evaluate(
    ([base, nom]) =>
      new Promise<Record<string, unknown>[]>((resoudre, rejeter) => {
        const ouverture = indexedDB.open(base);
        ouverture.onerror = () => rejeter(ouverture.error);
        ouverture.onsuccess = () => {
          const lecture = ouverture.result.transaction(nom).objectStore(nom).getAll();
          lecture.onsuccess = () => {
            ouverture.result.close();
            resoudre(lecture.result as Record<string, unknown>[]);
          };
          lecture.onerror = () => rejeter(lecture.error);
        };
      }),
    [BASE, table] as const,
  );
}

/** Puts rows into one object store of the page's database, in one transaction. */
export function ecrireTable(page: Page, table: string, lignes: Record<string, unknown>[]): Promise<void> {
  return page.evaluate(
    ([base, nom, aEcrire]) =>
      new Promise<void>((fini, echec) => {
        const ouverture = indexedDB.open(base);
        ouverture.onerror = () => echec(ouverture.error);
        ouverture.onsuccess = () => {
          const transaction = ouverture.result.transaction(nom, 'readwrite');
          for (const ligne of aEcrire) transaction.objectStore(nom).put(ligne);
          transaction.oncomplete = () => {
            ouverture.result.close();
            fini();
          };
          transaction.onerror = () => echec(transaction.error);
        };
      }),
    [BASE, table, lignes] as const,
  );
}
