// The settings rows (the organisation identity…): one value per key, undefined
// while none is stored.
import { baseLocale } from './base';

export async function lireParametre(cle: string): Promise<unknown> {
  return (await baseLocale.parametres.get(cle))?.valeur;
}

/** Inside a transaction, part of it. */
export async function ecrireParametre(cle: string, valeur: unknown): Promise<void> {
  await baseLocale.parametres.put({ cle, valeur });
}
