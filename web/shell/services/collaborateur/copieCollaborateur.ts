// The collaborator's copy of the module tables: the owner's lists as received,
// with the writes still waiting in the offline queue laid over them.
import { modulesMetier } from '../../../foundation/modules/catalogue';
import type { MutationWifi, TablesRecues } from '../../../foundation/lan';

/**
 * One write laid over the copy: an upsert replaces its record or comes first, under the
 * write's operation id, which the owner's computer will store it under (a queue kept by an
 * older page may hold a record under another); a delete removes.
 */
export function appliquerMutation(tables: TablesRecues, mutation: MutationWifi): TablesRecues {
  const liste = tables[mutation.table] ?? [];
  if (mutation.type === 'upsert' && mutation.record) {
    const record = { ...mutation.record, op_uuid: mutation.op_uuid };
    const position = liste.findIndex((fiche) => fiche.id === record.id);
    const suivante = position < 0 ? [record, ...liste] : liste.map((fiche, rang) => (rang === position ? record : fiche));
    return { ...tables, [mutation.table]: suivante };
  }
  if (mutation.type === 'delete' && mutation.id !== undefined) {
    return { ...tables, [mutation.table]: liste.filter((fiche) => fiche.id !== mutation.id) };
  }
  return tables;
}

/** The received tables, one per module in catalogue order, with the queue replayed in its order. */
export function copieDepuisSnapshot(tables: TablesRecues, file: readonly MutationWifi[]): TablesRecues {
  let copie: TablesRecues = {};
  for (const module of modulesMetier) {
    copie[module.table] = [...(tables[module.table] ?? [])];
  }
  for (const mutation of file) copie = appliquerMutation(copie, mutation);
  return copie;
}
