// The settings and internal rows ({cle, valeur}) as the layers above read and write them.
import { baseLocale } from './base';

/** A settings row's value; undefined when the row is absent. */
export async function lireParametre(cle: string): Promise<unknown> {
  return (await baseLocale.parametres.get(cle))?.valeur;
}

/** Writes a settings row; within the caller's transaction when there is one. */
export function ecrireParametre(cle: string, valeur: unknown): Promise<string> {
  return baseLocale.parametres.put({ cle, valeur });
}

/** An internal row's value; undefined when the row is absent. */
export async function lireMeta(cle: string): Promise<unknown> {
  return (await baseLocale.meta.get(cle))?.valeur;
}
