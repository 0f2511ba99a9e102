// The store's small named rows (the pulled lot, the set-aside writes, the
// invitation list…): one value per key, undefined while none is stored.
import { baseLocale } from './base';

export async function lireMeta(cle: string): Promise<unknown> {
  return (await baseLocale.meta.get(cle))?.valeur;
}

/** Inside a transaction, part of it. */
export async function ecrireMeta(cle: string, valeur: unknown): Promise<void> {
  await baseLocale.meta.put({ cle, valeur });
}
