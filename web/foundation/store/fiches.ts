// The journalled writes of module records: the versioned, idempotent record write (one
// record, or a batch in one transaction) and the bulk delete with its deletion markers,
// with the checked forms of both for a writer that saw an older copy, and training's own
// delete, which leaves neither marker nor entry. Record ids are always text.
import type { Table } from 'dexie';
import type { ActeJournal } from '../journal/entree';
import { ecrireJournalise, type PlanEcriture } from '../journal/journal';
import { estampilleStore, identifiantVide, operationDe, texteOuUuid, versionDe, type FicheDonnee } from '../modules/enveloppe';
import type { FicheModule } from '../modules/types';
import { baseLocale } from './base';
import { planifierOperationLan } from './operationsLan';
import { joindreMarqueurs, marqueurSuppression, retirerMarqueurs } from './tombstones';

export type { FicheDonnee } from '../modules/enveloppe';

/** A record to write with its id and operation id, fixed before the transaction opens. */
interface FicheAEcrire {
  fiche: FicheDonnee;
  id: string;
  operation: string;
  /** The id was drawn here, so no stored record holds it. */
  idNeuf: boolean;
}

function aEcrire(fiche: FicheDonnee): FicheAEcrire {
  return { fiche, id: texteOuUuid(fiche.id), operation: texteOuUuid(fiche.op_uuid), idNeuf: identifiantVide(fiche.id) };
}

/**
 * What writing one record over the stored one gives: the stored record unchanged when
 * it already holds this operation id; else the new version, stamped, with its journal
 * act outside training.
 */
function versionEcrite(
  table: string,
  { fiche, id, operation }: FicheAEcrire,
  stockee: FicheModule | undefined,
  maintenant: string,
  utilisateur: string,
  formation: boolean,
): { fiche: FicheModule; nouvelle: boolean; acte?: ActeJournal } {
  if (stockee && String(stockee.op_uuid) === operation) return { fiche: stockee, nouvelle: false };
  const nouvelle = estampilleStore(fiche, { id, operation }, stockee, maintenant, formation);
  if (formation) return { fiche: nouvelle, nouvelle: true };
  const acte = {
    utilisateur,
    action: stockee ? 'MODIFICATION' : 'CREATION',
    cible: `${table}:${id}`,
    details: `version=${nouvelle.version_enregistrement}`,
  };
  return { fiche: nouvelle, nouvelle: true, acte };
}

/**
 * What a writer saw of the record before changing it: the version its form opened on
 * and that version's operation id when it had one, or, for a collaborator's write, the
 * operation id of the version the LAN server held under it (null when it held none).
 */
export type VueFiche = { version: number; operation?: string } | { operation: string | null };

/**
 * Whether the stored record is another than the one the writer saw. A view that names
 * an operation id is answered by it alone: numbers do not tell versions apart, since a
 * version only raised since (`releverVersion`: same operation id, same content) is the
 * same record, and another computer's edit may arrive under a number no higher than
 * the one the writer saw. A view without one (a record of an older program, or an older
 * caller) keeps the number rule.
 */
function ficheChangeeDepuis(stockee: FicheModule, vue: VueFiche): boolean {
  if ('version' in vue && !vue.operation) return versionDe(stockee) > vue.version;
  return operationDe(stockee) !== vue.operation;
}

/** A write made from an older copy: nothing was written, and the stored record is the one it met. */
export interface FichePlusRecente {
  plusRecente: FicheModule;
}

/** Whether a write or delete from an older copy was refused; a written record always has its id. */
export function estPlusRecente<T>(issue: T | FichePlusRecente): issue is FichePlusRecente {
  return typeof issue === 'object' && issue !== null && 'plusRecente' in issue && !('id' in issue);
}

/** The one write of a record behind `enregistrerFiche` and `enregistrerFicheDepuis`. */
async function ecrireFiche(
  table: string,
  fiche: FicheDonnee,
  utilisateur: string,
  formation: boolean,
  operationLan: string | undefined,
  vue: VueFiche | undefined,
): Promise<FicheModule | FichePlusRecente> {
  const fiches = baseLocale.tableFiches(table);
  const maintenant = new Date().toISOString();
  const ecriture = aEcrire(fiche);
  const stockee = () => fiches.get(ecriture.id);
  return ecrireJournalise([table, 'meta'], () =>
    planifierOperationLan<FicheModule | FichePlusRecente>(
      operationLan,
      // Taken already: the record as it stands, or the write as it was stored when deleted since.
      async () => (await stockee()) ?? estampilleStore(fiche, ecriture, undefined, maintenant, formation),
      async () => {
        const courante = await stockee();
        // Its own write is no change: a write handed over again stays taken once.
        const sienne = courante !== undefined && String(courante.op_uuid) === ecriture.operation;
        if (vue && courante && !sienne && ficheChangeeDepuis(courante, vue)) {
          return { resultat: { plusRecente: courante }, refusee: true };
        }
        const ecrite = versionEcrite(table, ecriture, courante, maintenant, utilisateur, formation);
        if (!ecrite.nouvelle) return { resultat: ecrite.fiche };
        if (!ecrite.acte) return { resultat: ecrite.fiche, ecrire: () => fiches.put(ecrite.fiche) };
        return {
          resultat: ecrite.fiche,
          acte: ecrite.acte,
          ecrire: () => Promise.all([fiches.put(ecrite.fiche), retirerMarqueurs(table, [ecriture.id])]),
        };
      },
    ),
  );
}

/**
 * Writes one module record: a new version over the stored one, or the stored record
 * unchanged when it already holds this operation id. Outside training the record's
 * marker goes and a journal entry is added, all in one transaction. A collaborator's
 * write pulled from the LAN server names its `operationLan`: taken once only.
 */
export async function enregistrerFiche(
  table: string,
  fiche: FicheDonnee,
  utilisateur: string,
  formation = false,
  operationLan?: string,
): Promise<FicheModule> {
  // Without a view of an older copy nothing is refused.
  return (await ecrireFiche(table, fiche, utilisateur, formation, operationLan, undefined)) as FicheModule;
}

/**
 * Writes a change made from the copy `vue` describes, as `enregistrerFiche` does,
 * unless the stored record has changed since: then nothing is written, the operation
 * id stays free, and the stored record is given back for the writer to choose.
 */
export async function enregistrerFicheDepuis(
  table: string,
  fiche: FicheDonnee,
  utilisateur: string,
  vue: VueFiche,
  operationLan?: string,
): Promise<FicheModule | FichePlusRecente> {
  return ecrireFiche(table, fiche, utilisateur, false, operationLan, vue);
}

/**
 * Raises the stored record's version above `version`, its content and operation id
 * kept, without journal entry since nothing in it changes. A collaborator's write set
 * aside at `version` must not share its number with the version kept here: the phone's
 * next edit from it would then pass the LAN server's version check once the kept
 * version is published. A record absent or already above is left as it is.
 */
export async function releverVersion(table: string, id: string, version: number): Promise<void> {
  const fiches = baseLocale.tableFiches(table);
  await ecrireJournalise([table], async () => {
    const stockee = await fiches.get(id);
    if (stockee === undefined || versionDe(stockee) > version) return { resultat: undefined };
    return { resultat: undefined, ecrire: () => fiches.put({ ...stockee, version_enregistrement: version + 1 }) };
  });
}

/**
 * Writes a batch of module records in one transaction, each as `enregistrerFiche` would
 * (one journal entry a record, chained in the batch's order): the batch is written whole
 * or not at all. A record given twice is written over its own earlier version.
 */
export async function enregistrerFiches(
  table: string,
  lot: readonly FicheDonnee[],
  utilisateur: string,
  formation = false,
): Promise<FicheModule[]> {
  const fiches = baseLocale.tableFiches(table);
  const maintenant = new Date().toISOString();
  const ecritures = lot.map(aEcrire);
  return ecrireJournalise([table, 'meta'], async () => {
    // Only given ids can name a stored record: an import's new rows read nothing.
    const donnes = ecritures.filter((ecriture) => !ecriture.idNeuf).map((ecriture) => ecriture.id);
    const stockees = donnes.length > 0 ? await fiches.bulkGet(donnes) : [];
    // The current version of each id: the stored one, then the batch's own, so that a
    // record given twice builds on its first write.
    const courantes = new Map<string, FicheModule>();
    stockees.forEach((stockee, i) => stockee && courantes.set(donnes[i], stockee));
    const aMettre = new Map<string, FicheModule>();
    const actes: ActeJournal[] = [];
    const resultat = ecritures.map((ecriture) => {
      const ecrite = versionEcrite(table, ecriture, courantes.get(ecriture.id), maintenant, utilisateur, formation);
      courantes.set(ecriture.id, ecrite.fiche);
      if (ecrite.nouvelle) aMettre.set(ecriture.id, ecrite.fiche);
      if (ecrite.acte) actes.push(ecrite.acte);
      return ecrite.fiche;
    });
    const ecrire = () => fiches.bulkPut([...aMettre.values()]);
    if (formation) return { resultat, ecrire };
    return { resultat, actes, ecrire: () => Promise.all([ecrire(), retirerMarqueurs(table, [...aMettre.keys()])]) };
  });
}

/**
 * The plan of deleting these distinct ids: the records go, each leaves a marker that
 * remembers the version it deletes (`stockees`, read in the deleting transaction), one
 * journal entry for all.
 */
function planSuppression(
  fiches: Table<FicheModule, string>,
  table: string,
  textes: string[],
  stockees: readonly (FicheModule | undefined)[],
  utilisateur: string,
  maintenant: string,
): PlanEcriture<number> {
  const marqueurs = textes.map((id, i) => marqueurSuppression(table, id, maintenant, utilisateur, stockees[i]));
  return {
    resultat: textes.length,
    acte: { utilisateur, action: 'SUPPRESSION_GROUPEE', cible: table, details: `nb=${textes.length}` },
    ecrire: async () => {
      await fiches.bulkDelete(textes);
      await joindreMarqueurs(marqueurs);
    },
  };
}

/** The ids as text, each once: 5 and "5" name one record. */
const idsDistincts = (ids: readonly (string | number)[]): string[] => [...new Set(ids.map(String))];

/**
 * Deletes records by id (an id without record is no error), leaves a marker for each
 * and journals the deletion, in one transaction. Returns the number of distinct ids,
 * 0 for a collaborator's delete (`operationLan`) the store has taken already.
 */
export async function supprimerFiches(
  table: string,
  ids: readonly (string | number)[],
  utilisateur: string,
  operationLan?: string,
): Promise<number> {
  if (ids.length === 0) return 0;
  const fiches = baseLocale.tableFiches(table);
  const maintenant = new Date().toISOString();
  const textes = idsDistincts(ids);
  return ecrireJournalise([table, 'meta'], () =>
    planifierOperationLan(
      operationLan,
      async () => 0,
      async () => planSuppression(fiches, table, textes, await fiches.bulkGet(textes), utilisateur, maintenant),
    ),
  );
}

/**
 * Deletes the training records among these ids, and only them, without marker or
 * journal entry, as training writes leave none. A marker would go into every package
 * with nothing to delete there, and a learner clearing practice rows would push real
 * deletions' markers out of the list's 2,000: the next package would bring those
 * records back. Returns the number of records deleted.
 */
export async function supprimerFichesFormation(table: string, ids: readonly (string | number)[]): Promise<number> {
  if (ids.length === 0) return 0;
  const fiches = baseLocale.tableFiches(table);
  const textes = idsDistincts(ids);
  return ecrireJournalise([table], async () => {
    const stockees = await fiches.bulkGet(textes);
    const formation = textes.filter((_, i) => stockees[i]?.est_formation === true);
    return { resultat: formation.length, ecrire: () => fiches.bulkDelete(formation) };
  });
}

/**
 * Deletes one record as `supprimerFiches` does, but only the record its writer saw:
 * when the stored record is another, nothing is deleted, the operation id stays free,
 * and the stored record is given back. A record already gone still gets its marker and entry.
 */
export async function supprimerFicheDepuis(
  table: string,
  id: string,
  utilisateur: string,
  vue: VueFiche,
  operationLan?: string,
): Promise<number | FichePlusRecente> {
  const fiches = baseLocale.tableFiches(table);
  const maintenant = new Date().toISOString();
  return ecrireJournalise([table, 'meta'], () =>
    planifierOperationLan<number | FichePlusRecente>(
      operationLan,
      async () => 0,
      async () => {
        const courante = await fiches.get(id);
        if (courante && ficheChangeeDepuis(courante, vue)) return { resultat: { plusRecente: courante }, refusee: true };
        return planSuppression(fiches, table, [id], [courante], utilisateur, maintenant);
      },
    ),
  );
}
