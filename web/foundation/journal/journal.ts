// The chained audit journal. An entry's hash comes from Web Crypto, whose promises
// may resolve in a later task: awaiting one inside a transaction lets the browser
// commit it half done. So the entry is hashed between transactions, and the
// transaction that adds it first checks that the chain head and the act it was
// hashed for are still current; otherwise it hashes again and retries.
import Dexie from 'dexie';
import { octetsUtf8, octetsVersHex, sha256, uuidAleatoire } from '../secrets/crypto';
import { baseLocale } from '../store/base';
import { HASH_ORIGINE, texteChaine, type ActeJournal, type EntreeJournal } from './entree';

/** SHA-256 of the text's UTF-8 bytes, 64 lower-case hexadecimal characters. */
export async function empreinteSha256(texte: string): Promise<string> {
  return octetsVersHex(await sha256(octetsUtf8(texte)));
}

/** What a journalled write does inside its transaction. */
export interface PlanEcriture<T> {
  resultat: T;
  /** The entry the write calls for; none when it writes without journal. */
  acte?: ActeJournal;
  /** The store steps; only store calls may be awaited in it. */
  ecrire?: () => Promise<unknown>;
}

interface EntreePreparee {
  entree: EntreeJournal;
  /** The chain head it was hashed after. */
  teteId: string | undefined;
}

type Etape<T> =
  | { fini: true; resultat: T; entree?: EntreeJournal }
  | { fini: false; acte?: ActeJournal; tete?: EntreeJournal };

function teteJournal(): Promise<EntreeJournal | undefined> {
  return baseLocale.journal.orderBy('sequence').last();
}

async function preparerEntree(acte: ActeJournal, tete: EntreeJournal | undefined): Promise<EntreePreparee> {
  const hashPrecedent = tete?.hash_courant || HASH_ORIGINE;
  const chaine = {
    id: uuidAleatoire(),
    horodatage: new Date().toISOString(),
    utilisateur: acte.utilisateur,
    action: acte.action,
    cible: acte.cible,
    details: acte.details,
    hash_precedent: hashPrecedent,
  };
  const entree: EntreeJournal = {
    ...chaine,
    hash_courant: await empreinteSha256(texteChaine(chaine)),
    sequence: (tete?.sequence ?? 0) + 1,
  };
  return { entree, teteId: tete?.id };
}

function toujoursValable(prete: EntreePreparee, acte: ActeJournal, tete: EntreeJournal | undefined): boolean {
  const { entree } = prete;
  return (
    prete.teteId === tete?.id &&
    entree.utilisateur === acte.utilisateur &&
    entree.action === acte.action &&
    entree.cible === acte.cible &&
    entree.details === acte.details
  );
}

/** The page's journalled writes, one after another: concurrent ones would only retry. */
let fileEcritures: Promise<unknown> = Promise.resolve();

function executer<T>(tables: readonly string[], planifier: () => Promise<PlanEcriture<T>>) {
  if (Dexie.currentTransaction) {
    // A nested call would wait on the digest inside the caller's transaction.
    return Promise.reject(new Error("Une écriture journalisée ne peut pas s'ouvrir dans une transaction en cours."));
  }
  const travail = () => executerSansFile(tables, planifier);
  const resultat = fileEcritures.then(travail, travail);
  fileEcritures = resultat.catch(() => undefined);
  return resultat;
}

/**
 * A first read-only pass learns the act and the chain head; the entry is hashed; a
 * read-write pass checks both are unchanged (another page of the same origin, or a
 * direct write, may have moved them) and writes, or learns them again and retries.
 */
async function executerSansFile<T>(tables: readonly string[], planifier: () => Promise<PlanEcriture<T>>) {
  const portee = [...new Set([...tables, 'journal'])];
  let mode: 'r' | 'rw' = 'r';
  let prete: EntreePreparee | undefined;
  for (;;) {
    const ecriture = mode === 'rw';
    const etape = await baseLocale.transaction(mode, portee, async (): Promise<Etape<T>> => {
      const plan = await planifier();
      if (!plan.acte) {
        if (!plan.ecrire) return { fini: true, resultat: plan.resultat };
        if (!ecriture) return { fini: false };
        await plan.ecrire();
        return { fini: true, resultat: plan.resultat };
      }
      const tete = await teteJournal();
      if (!ecriture || !prete || !toujoursValable(prete, plan.acte, tete)) return { fini: false, acte: plan.acte, tete };
      await plan.ecrire?.();
      await baseLocale.journal.add(prete.entree);
      return { fini: true, resultat: plan.resultat, entree: prete.entree };
    });
    if (etape.fini) return etape;
    mode = 'rw';
    if (etape.acte) prete = await preparerEntree(etape.acte, etape.tete);
  }
}

/**
 * Runs a write and its journal entry as one read-write transaction over `tables` and
 * the journal. `planifier` reads what it needs and returns the act and the writes; it
 * may run more than once, so it must only read and compute.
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
