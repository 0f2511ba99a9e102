// Test support: starts an action just as a store operation under way reaches a
// chosen step, outside that operation's transaction, to show what a write made
// by someone else at that moment meets.
import Dexie from 'dexie';
import { vi } from 'vitest';
import { baseLocale } from '../store/base';

/** The table watched: a module's records, the accounts or the internal rows. */
export type TableSuivie = { fiches: string } | 'comptes' | 'meta';

/**
 * Starts `action` at the first call of `methode` on the table for which `quand`
 * holds; gives a reader of the action's promise, null until it started.
 */
export function lancerAuPassage(
  suivie: TableSuivie,
  methode: 'get' | 'toArray',
  quand: (...args: unknown[]) => boolean,
  action: () => Promise<void>,
): () => Promise<void> | null {
  const table = typeof suivie === 'string' ? baseLocale[suivie] : baseLocale.tableFiches(suivie.fiches);
  let lancee: Promise<void> | null = null;
  const original = (table[methode] as (...args: unknown[]) => unknown).bind(table);
  vi.spyOn(table as never, methode as never).mockImplementation(((...args: unknown[]) => {
    const resultat = original(...args);
    if (!lancee && quand(...args)) lancee = Dexie.ignoreTransaction(action);
    return resultat;
  }) as never);
  return () => lancee;
}
