// The operation ids of the collaborators' writes the owner's store has taken.
// The LAN server hands a write over again until the owner confirms it, also
// after a crash that fell between the two: the id, written in the same
// transaction as the write, makes the second delivery change nothing, even
// when the record has changed since. The snapshot tells the server which ids
// the store holds, so that it never replays one of them over a newer version.
import type { PlanEcriture } from '../journal/journal';
import { ecrireMeta, lireMeta } from './meta';

export const CLE_OPERATIONS_LAN = 'operations_lan_appliquees';
/** As many as the server remembers to recognise a repeated write. */
export const OPERATIONS_LAN_RETENUES = 1000;

/** Oldest first; an unreadable row reads as none. */
export async function lireOperationsLan(): Promise<string[]> {
  const valeur = await lireMeta(CLE_OPERATIONS_LAN);
  return Array.isArray(valeur) ? valeur.filter((id): id is string => typeof id === 'string') : [];
}

/** The list with `operation` last, cut to the newest it keeps. */
export function ajouterOperationLan(liste: readonly string[], operation: string): string[] {
  return [...liste, operation].slice(-OPERATIONS_LAN_RETENUES);
}

/** A write's plan; `refusee` when the store did not take the write, whose id then stays free. */
export type PlanOperationLan<T> = PlanEcriture<T> & { refusee?: boolean };

/**
 * Inside a journalled write over the meta table: when the store already took
 * `operation`, nothing is written and `dejaPrise` gives the result; otherwise
 * the write's plan, with the id noted beside it unless the plan refused the
 * write. No operation: the plan as it is.
 */
export async function planifierOperationLan<T>(
  operation: string | undefined,
  dejaPrise: () => Promise<T>,
  planifier: () => Promise<PlanOperationLan<T>>,
): Promise<PlanEcriture<T>> {
  if (!operation) return planifier();
  const liste = await lireOperationsLan();
  if (liste.includes(operation)) return { resultat: await dejaPrise() };
  const plan = await planifier();
  if (plan.refusee) return plan;
  const noter = () => ecrireMeta(CLE_OPERATIONS_LAN, ajouterOperationLan(liste, operation));
  return { ...plan, ecrire: () => Promise.all([plan.ecrire?.(), noter()]) };
}
