// The offline queue belongs to the device, each of its writes to the account
// that typed it: a write goes out only under its own account's session, so the
// owner's journal credits the right person and no write meets another's role.
import type { AuteurFile, MutationEnFile, MutationWifi } from '../../../foundation/lan';
import type { Compte } from '../../../foundation/secrets/compte';

/** Writes of one other account waiting for it to sign in again on this device. */
export interface AttenteCompte {
  nom: string;
  nombre: number;
}

const texte = (valeur: unknown): string => (typeof valeur === 'string' ? valeur : '');

/** The signed-in account as the queue records it; none when nothing names it. */
export function auteurDe(compte: Compte | null): AuteurFile | undefined {
  // The account comes from the owner's computer: its keys are read, not trusted.
  const id = texte(compte?.id) || texte(compte?.identifiant);
  if (!id) return undefined;
  return { id, nom: texte(compte?.nom_complet) || texte(compte?.identifiant) || id };
}

/** Whether two accounts are one: a send started under one answers for it alone, whoever signs in meanwhile. */
export function memeCompte(a: Compte | null, b: Compte | null): boolean {
  const id = auteurDe(a)?.id;
  return id !== undefined && id === auteurDe(b)?.id;
}

/** The write as it waits in the queue, with the account that typed it. */
export function signerMutation(mutation: MutationWifi, compte: Compte | null): MutationEnFile {
  const auteur = auteurDe(compte);
  return auteur ? { ...mutation, auteur } : mutation;
}

/** This account's writes, and those queued before writes kept their author (they go with the next session). */
export function fileDuCompte(file: readonly MutationEnFile[], compte: Compte | null): MutationEnFile[] {
  const id = auteurDe(compte)?.id;
  return file.filter((mutation) => !mutation.auteur || mutation.auteur.id === id);
}

/** The other accounts' waiting writes, counted per account in queue order. */
export function attentesAutresComptes(file: readonly MutationEnFile[], compte: Compte | null): AttenteCompte[] {
  const id = auteurDe(compte)?.id;
  const parCompte = new Map<string, AttenteCompte>();
  for (const { auteur } of file) {
    if (!auteur || auteur.id === id) continue;
    const attente = parCompte.get(auteur.id) ?? { nom: auteur.nom, nombre: 0 };
    attente.nombre += 1;
    parCompte.set(auteur.id, attente);
  }
  return [...parCompte.values()];
}

/** What the banner counts: this account's waiting writes, then the other accounts'. */
export function attentesBanniere(file: readonly MutationEnFile[], compte: Compte | null) {
  return { enAttente: fileDuCompte(file, compte).length, enAttenteAutres: attentesAutresComptes(file, compte) };
}
