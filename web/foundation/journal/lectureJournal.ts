// Reading the journal back, oldest entry first.
import { baseLocale } from '../store/base';
import type { EntreeJournal } from './entree';

export const lireEntreesJournal = (): Promise<EntreeJournal[]> => baseLocale.journal.orderBy('sequence').toArray();

/** The latest entries, newest first: the chain order, whatever the clock said. */
export function lireEntreesRecentes(limite: number): Promise<EntreeJournal[]> {
  return baseLocale.journal.orderBy('sequence').reverse().limit(limite).toArray();
}
