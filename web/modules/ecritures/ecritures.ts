// Every record write and delete of the module screen, on its two roads: the page's own
// store (the owner's computer, and training on any page), or write requests handed to a
// collaborator's shell, which sends them to the owner's computer or queues them offline.
import { estampillePage } from '../../foundation/modules/enveloppe';
import {
  enregistrerFiche,
  enregistrerFicheDepuis,
  enregistrerFiches,
  estPlusRecente,
  supprimerFiches,
  supprimerFichesFormation,
  type FicheDonnee,
} from '../../foundation/store/fiches';
import type { ConflitSynchronisation } from '../../foundation/synchro/fusion';
import type { BilanEnregistrements, DemandeEcriture, ResultatEcriture } from '../types';
import { messagesEcriture } from './messages';

/** Who writes, where, and by which road. */
export interface RouteEcriture {
  utilisateur: string;
  modeFormation: boolean;
  onMutationExterne?: (demande: DemandeEcriture) => Promise<ResultatEcriture>;
  /** The shell's conflict dialog, for an edit the store met a newer version of; true once the conflict is kept. */
  onConflitSync?: (conflit: ConflitSynchronisation) => Promise<boolean>;
}

function routeCollaborateur(route: RouteEcriture): route is RouteEcriture & Required<Pick<RouteEcriture, 'onMutationExterne'>> {
  return route.onMutationExterne !== undefined && !route.modeFormation;
}

/**
 * The collaborator's road for one record; a send that throws instead of answering raises.
 * An edit names the version its form opened on by number and, when it has one, by
 * operation id, which the owner's computer checks instead of the number.
 */
async function envoyerEnregistrement(
  onMutationExterne: (demande: DemandeEcriture) => Promise<ResultatEcriture>,
  table: string,
  record: FicheDonnee,
  baseVersion: number | undefined,
  operationBase?: string,
): Promise<ResultatEcriture> {
  const envoye = estampillePage(record, baseVersion, new Date().toISOString());
  const demande: DemandeEcriture =
    baseVersion === undefined
      ? { type: 'upsert', table, record: envoye }
      : { type: 'upsert', table, record: envoye, base_version: baseVersion, ...(operationBase ? { base_op_uuid: operationBase } : {}) };
  const reponse = await onMutationExterne(demande);
  if (reponse.conflit) return { ok: false, conflit: true, message: reponse.message || messagesEcriture.conflit };
  if (reponse.horsLigne) return { ok: true, horsLigne: true, record: envoye, message: reponse.message || messagesEcriture.horsLigne };
  if (reponse.ok) {
    const resultat: ResultatEcriture = { ok: true, record: reponse.record ?? envoye };
    if (reponse.message) resultat.message = reponse.message;
    return resultat;
  }
  return { ok: false, message: reponse.message || messagesEcriture.refusEnregistrement };
}

/**
 * The store's road for one record. An edit is written only over the version its form
 * opened on (`baseVersion`, and `operationBase`, that version's operation id): a
 * collaborator's write the sharing cycle stored meanwhile is never overwritten unseen,
 * the form's content goes to the shell's conflict dialog instead.
 * Training writes its own records, which nobody else changes.
 */
async function enregistrerDansLaBase(
  route: RouteEcriture,
  table: string,
  record: FicheDonnee,
  baseVersion: number | undefined,
  operationBase: string | undefined,
): Promise<ResultatEcriture> {
  if (baseVersion === undefined || route.modeFormation) {
    return { ok: true, record: await enregistrerFiche(table, record, route.utilisateur, route.modeFormation) };
  }
  const vue = operationBase === undefined ? { version: baseVersion } : { version: baseVersion, operation: operationBase };
  const issue = await enregistrerFicheDepuis(table, record, route.utilisateur, vue);
  if (!estPlusRecente(issue)) return { ok: true, record: issue };
  // Without the dialog the form keeps its values, so nothing typed is lost.
  if (!route.onConflitSync) return { ok: false, message: messagesEcriture.conflit };
  const stockee = issue.plusRecente;
  // Over the stored record, so the comparison shows only what the form holds otherwise.
  const local = { ...stockee, ...record, version_enregistrement: baseVersion };
  // Closing the form is safe only once the conflict holds its content where a reload finds it.
  if (!(await route.onConflitSync({ table, id: stockee.id, local, distant: stockee, source: 'wifi' }))) {
    return { ok: false, message: messagesEcriture.conflitNonGarde };
  }
  return { ok: false, conflit: true, message: messagesEcriture.conflit };
}

/**
 * Saves one record. A store that fails to write, or a shell whose send throws instead of
 * answering, gives a refusal with a French sentence, so no caller reports it as saved.
 */
export async function appliquerEnregistrement(
  route: RouteEcriture,
  table: string,
  record: FicheDonnee,
  baseVersion?: number,
  operationBase?: string,
): Promise<ResultatEcriture> {
  if (!routeCollaborateur(route)) {
    try {
      return await enregistrerDansLaBase(route, table, record, baseVersion, operationBase);
    } catch {
      return { ok: false, message: messagesEcriture.echecEnregistrementLocal };
    }
  }
  try {
    return await envoyerEnregistrement(route.onMutationExterne, table, record, baseVersion, operationBase);
  } catch {
    return { ok: false, message: messagesEcriture.echecEnvoi };
  }
}

/** Rows a store transaction of an import holds: few transactions, and a failure undoes one batch at most. */
export const LIGNES_PAR_LOT = 1000;

/** A collaborator's rows: one request each, stopping at the first send that breaks. */
async function envoyerUnParUn(
  onMutationExterne: (demande: DemandeEcriture) => Promise<ResultatEcriture>,
  table: string,
  records: readonly FicheDonnee[],
  onProgression?: (faites: number) => void,
): Promise<BilanEnregistrements> {
  const bilan: BilanEnregistrements = { ecrites: 0, refusees: 0 };
  for (const [position, record] of records.entries()) {
    let ok: boolean;
    try {
      ok = (await envoyerEnregistrement(onMutationExterne, table, record, undefined)).ok;
    } catch {
      return { ...bilan, echec: 'envoi' };
    }
    if (ok) bilan.ecrites += 1;
    else bilan.refusees += 1;
    onProgression?.(position + 1);
  }
  return bilan;
}

/**
 * Saves new records, stopping at the first failure, and tells `onProgression` how many
 * rows are done as it goes. The store road writes them in batches of one transaction
 * each, so the rows written are those of the committed batches; a collaborator sends
 * one request a row.
 */
export async function appliquerEnregistrements(
  route: RouteEcriture,
  table: string,
  records: readonly FicheDonnee[],
  onProgression?: (faites: number) => void,
  lignesParLot = LIGNES_PAR_LOT,
): Promise<BilanEnregistrements> {
  if (routeCollaborateur(route)) return envoyerUnParUn(route.onMutationExterne, table, records, onProgression);
  let ecrites = 0;
  while (ecrites < records.length) {
    const lot = records.slice(ecrites, ecrites + lignesParLot);
    try {
      await enregistrerFiches(table, lot, route.utilisateur, route.modeFormation);
    } catch {
      return { ecrites, refusees: 0, echec: 'base' };
    }
    ecrites += lot.length;
    onProgression?.(ecrites);
  }
  return { ecrites, refusees: 0 };
}

/** How a confirmed deletion ended. */
export type IssueSuppression =
  | { etat: 'supprime'; nombre: number }
  /** The owner's computer refused one: the ones before it stay deleted, the rest were not sent. */
  | { etat: 'refuse'; message: string }
  /** Nothing was deleted. */
  | { etat: 'echec'; message: string };

/**
 * Deletes the ids: one store transaction, or one request per id stopping at the first
 * refusal. Training deletes only its own records, and leaves nothing a package carries.
 */
export async function supprimerEnregistrements(
  route: RouteEcriture,
  table: string,
  ids: readonly string[],
): Promise<IssueSuppression> {
  if (!routeCollaborateur(route)) {
    let nombre: number;
    try {
      nombre = route.modeFormation ? await supprimerFichesFormation(table, ids) : await supprimerFiches(table, ids, route.utilisateur);
    } catch {
      return { etat: 'echec', message: messagesEcriture.echecSuppressionLocale };
    }
    return { etat: 'supprime', nombre };
  }
  for (const [position, id] of ids.entries()) {
    let reponse: ResultatEcriture;
    try {
      reponse = await route.onMutationExterne({ type: 'delete', table, id });
    } catch {
      // Before any request went through nothing changed, so the confirmation may stay open.
      if (position === 0) return { etat: 'echec', message: messagesEcriture.echecEnvoiSuppression };
      return { etat: 'refuse', message: messagesEcriture.echecEnvoiSuppression };
    }
    if (!reponse.ok && !reponse.horsLigne) {
      return { etat: 'refuse', message: reponse.message || messagesEcriture.refusSuppression };
    }
  }
  return { etat: 'supprime', nombre: ids.length };
}

