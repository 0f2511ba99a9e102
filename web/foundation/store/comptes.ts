// The accounts table as the layers above read and add to it.
import type { Compte } from '../secrets/compte';
import { baseLocale } from './base';

export function lireComptes(): Promise<Compte[]> {
  return baseLocale.comptes.toArray();
}

/** How many owner accounts the store holds; within the caller's transaction when there is one. */
export function compterProprietaires(): Promise<number> {
  return baseLocale.comptes.where('role').equals('proprietaire').count();
}

/** Adds a new account; rejects when its id is already stored. */
export function ajouterCompte(compte: Compte): Promise<string> {
  return baseLocale.comptes.add(compte);
}
