// The store announces its own changes: once a read-write transaction has committed, the
// page hears which tables it changed, so that open lists and the dashboard's counts read
// again only what moved, whoever wrote (a form, an import, a merge, a restore, the
// sharing cycle). A transaction that fails or is aborted announces nothing.
import type { DBCore, DBCoreTransaction, Middleware } from 'dexie';

type Ecoute = (tables: readonly string[]) => void;

const ecoutes = new Set<Ecoute>();

function annoncer(tables: readonly string[]): void {
  if (tables.length === 0) return;
  // A failing listener must not keep the others from hearing.
  for (const ecoute of [...ecoutes]) {
    try {
      ecoute(tables);
    } catch (erreur) {
      console.error(erreur);
    }
  }
}

/** Tables committed while a grouped operation runs, told when the last one ends. */
const retenues = new Set<string>();
let groupesOuverts = 0;

function annoncerOuRetenir(tables: readonly string[]): void {
  if (groupesOuverts === 0) annoncer(tables);
  else for (const table of tables) retenues.add(table);
}

/**
 * Runs an operation made of several transactions and announces what they changed once,
 * when it ends, failed or not: the screens then see its outcome, not its steps (the
 * samples load is counted when it is done, as the dashboard shows it).
 */
export async function regrouperAnnonces<T>(operation: () => Promise<T>): Promise<T> {
  groupesOuverts += 1;
  try {
    return await operation();
  } finally {
    groupesOuverts -= 1;
    if (groupesOuverts === 0) {
      const tables = [...retenues];
      retenues.clear();
      annoncer(tables);
    }
  }
}

/** Calls `surModification` with the tables of each committed change; returns the unsubscription. */
export function ecouterTablesModifiees(surModification: Ecoute): () => void {
  const ecoute: Ecoute = (tables) => surModification(tables);
  ecoutes.add(ecoute);
  return () => {
    ecoutes.delete(ecoute);
  };
}

/**
 * The database layer that notes the tables each transaction writes and announces them
 * when it commits. Every write goes through `mutate`, so no writer can forget to tell.
 */
export const annonceDesModifications: Middleware<DBCore> = {
  stack: 'dbcore',
  name: 'annonceDesModifications',
  create(dessous) {
    const modifiees = new WeakMap<DBCoreTransaction, Set<string>>();
    return {
      ...dessous,
      transaction(tables, mode, options) {
        const transaction = dessous.transaction(tables, mode, options);
        if (mode === 'readwrite') {
          const noms = new Set<string>();
          modifiees.set(transaction, noms);
          // At the bottom of the stack the transaction is the browser's own.
          (transaction as unknown as IDBTransaction).addEventListener('complete', () => annoncerOuRetenir([...noms]));
        }
        return transaction;
      },
      table(nom) {
        const table = dessous.table(nom);
        return {
          ...table,
          mutate(requete) {
            modifiees.get(requete.trans)?.add(nom);
            return table.mutate(requete);
          },
        };
      },
    };
  },
};
