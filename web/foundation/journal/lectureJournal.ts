// Reading the journal back, oldest entry first.
import { baseLocale } from '../store/base';
import type { EntreeJournal } from './entree';

export const lireEntreesJournal = (): Promise<EntreeJournal[]> => baseLocale.journal.orderBy('sequence').toArray();
