// The chained audit journal. Each entry is chained on the head read in the same
// read-write transaction that adds it, so no other write, from this page or another,
// can slip between them. The hash is computed at once (no Web Crypto promise, which
// may resolve in a later task and let the browser commit the transaction half done).
import Dexie from 'dexie';
import { octetsUtf8, octetsVersHex, sha256, sha256Immediat, uuidAleatoire } from '../secrets/crypto';
import { baseLocale } from '../store/base';
import { HASH_ORIGINE, texteChaine, type ActeJournal, type EntreeJournal } from './entree';

/** SHA-256 of the text's UTF-8 bytes, 64 lower-case hexadecimal characters. */
export async function empreinteSha256(texte: string): Promise<string> {
  return octetsVersHex(await sha256(octetsUtf8(texte)));
}

/** The same digest, computed at once so that it can run inside the open transaction. */
export function empreinteSha256Immediate(texte: string): string {
  return octetsVersHex(sha256Immediat(octetsUtf8(texte)));
}

/** What a journalled write does inside its transaction. */
export interface PlanEcriture<T> {
  resultat: T;
  /** The entry the write calls for; none when it writes without journal. */
  acte?: ActeJournal;
  /** A batch write's entries, in place of `acte`: one per record, chained in this order. */
  actes?: readonly ActeJournal[];
  /** The store steps; only store calls may be awaited in it. */
  ecrire?: () => Promise<unknown>;
}

function teteJournal(): Promise<EntreeJournal | undefined> {
  return baseLocale.journal.orderBy('sequence').last();
}

/** The plan's entries, each chained on the one before, the first on the journal's head. */
function entreesChainees(plan: PlanEcriture<unknown>, tete: EntreeJournal | undefined): EntreeJournal[] {
  const actes = plan.actes ?? (plan.acte ? [plan.acte] : []);
  const entrees: EntreeJournal[] = [];
  for (const acte of actes) entrees.push(entreeChainee(acte, entrees[entrees.length - 1] ?? tete));
  return entrees;
}

function entreeChainee(acte: ActeJournal, tete: EntreeJournal | undefined): EntreeJournal {
  const chaine = {
    id: uuidAleatoire(),
    horodatage: new Date().toISOString(),
    utilisateur: acte.utilisateur,
    action: acte.action,
    cible: acte.cible,
    details: acte.details,
    hash_precedent: tete?.hash_courant || HASH_ORIGINE,
  };
  return { ...chaine, hash_courant: empreinteSha256Immediate(texteChaine(chaine)), sequence: (tete?.sequence ?? 0) + 1 };
}

/** The page's journalled writes, one after another, in the order they were asked. */
let fileEcritures: Promise<unknown> = Promise.resolve();

function executer<T>(tables: readonly string[], planifier: () => Promise<PlanEcriture<T>>) {
  if (Dexie.currentTransaction) {
    // A nested call would join the caller's transaction and commit with it, outside the queue.
    return Promise.reject(new Error("Une écriture journalisée ne peut pas s'ouvrir dans une transaction en cours."));
  }
  const travail = () => executerTransaction(tables, planifier);
  const resultat = fileEcritures.then(travail, travail);
  fileEcritures = resultat.catch(() => undefined);
  return resultat;
}

/** One read-write transaction: the plan, then its entries chained on the current head, then the writes and the entries. */
function executerTransaction<T>(
  tables: readonly string[],
  planifier: () => Promise<PlanEcriture<T>>,
): Promise<{ resultat: T; entree?: EntreeJournal }> {
  const portee = [...new Set([...tables, 'journal'])];
  return baseLocale.transaction('rw', portee, async () => {
    // The head and the plan's reads go to the store together, and so do the writes and the
    // entry: each wait on the store costs a round trip, and the transaction keeps them in order.
    const [plan, tete] = await Promise.all([planifier(), teteJournal()]);
    const entrees = entreesChainees(plan, tete);
    await Promise.all([plan.ecrire?.(), entrees.length > 0 && baseLocale.journal.bulkAdd(entrees)]);
    return { resultat: plan.resultat, entree: entrees[entrees.length - 1] };
  });
}

/**
 * Runs a write and its journal entry as one read-write transaction over `tables` and
 * the journal. `planifier` runs inside that transaction: it reads what it needs and
 * returns the act and the writes, awaiting nothing but store calls.
 */
export async function ecrireJournalise<T>(
  tables: readonly string[],
  planifier: () => Promise<PlanEcriture<T>>,
): Promise<T> {
  return (await executer(tables, planifier)).resultat;
}

/** Appends one chained entry on its own and returns it. */
export async function journaliser(
  utilisateur: string,
  action: string,
  cible: string,
  details: string,
): Promise<EntreeJournal> {
  const acte = { utilisateur, action, cible, details };
  const { entree } = await executer([], async () => ({ resultat: undefined, acte }));
  return entree as EntreeJournal;
}

export type VerificationJournal =
  | { intact: true; total: number }
  | { intact: false; total: number; anomalieIndex: number };

/** The chain order: by sequence; a row without one (not written here) goes last. */
function ordreChaine(entrees: EntreeJournal[]): EntreeJournal[] {
  const rang = (entree: EntreeJournal) => (Number.isFinite(entree.sequence) ? entree.sequence : Infinity);
  return [...entrees].sort(
    (a, b) =>
      rang(a) - rang(b) ||
      comparerTextes(String(a.horodatage), String(b.horodatage)) ||
      comparerTextes(String(a.id), String(b.id)),
  );
}

function comparerTextes(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

/** Walks the chain and reports the position of the first entry that fails. */
export async function verifierJournal(): Promise<VerificationJournal> {
  const entrees = ordreChaine(await baseLocale.journal.toArray());
  const total = entrees.length;
  let attendu = HASH_ORIGINE;
  for (let i = 0; i < total; i++) {
    const entree = entrees[i];
    if (entree.hash_precedent !== attendu || (await empreinteSha256(texteChaine(entree))) !== entree.hash_courant) {
      return { intact: false, total, anomalieIndex: i };
    }
    attendu = entree.hash_courant;
  }
  return { intact: true, total };
}
