// A collaborator's exchanges with the owner's computer: a write sent (or
// queued while off the network), the queue sent in order once the network is
// back, and the shared copy read again. Each gives what came of it; the root
// shows it.
import {
  ajouterFileHorsLigne,
  ecrireFileHorsLigne,
  envoyerMutation,
  lireFileHorsLigne,
  lireSnapshotDepuis,
  surSaPropreEcriture,
  type FicheWifi,
  type MutationEnFile,
  type MutationWifi,
  type ResultatMutation,
  type TablesRecues,
} from '../../../foundation/lan';
import type { Compte } from '../../../foundation/secrets/compte';
import { completerStructure, type Structure } from '../../../foundation/store/types';
import { avecConflits } from '../../../foundation/synchro/conflitsEnAttente';
import type { ConflitSynchronisation } from '../../../foundation/synchro/fusion';
import { changerConflitsCollaborateur } from '../synchro/conflitsGardes';
import { copieDepuisSnapshot } from './copieCollaborateur';
import { fileDuCompte, signerMutation } from './fileParCompte';

export const messagesSynchro = {
  sessionInactive: 'Session Wi-Fi non active.',
  revoqueeEcriture: 'Session révoquée ou expirée par le Propriétaire.',
  revoqueeLecture: 'Votre session a été révoquée par le patron.',
  revoqueeFile: 'Session révoquée ou expirée.',
  horsLigne: 'Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.',
  conflit: 'Conflit de version détecté (HTTP 409) : choisissez la version à conserver.',
  conflitNonGarde:
    "Conflit de version détecté (HTTP 409), mais cet appareil n'a pas pu le garder (stockage du navigateur plein ou bloqué) : rien n'a été enregistré et vos saisies restent dans le formulaire.",
  refus: "Action refusée par l'appareil maître.",
} as const;

const texte = (valeur: unknown): string => (typeof valeur === 'string' ? valeur : '');

/** The session account's name: a request of its session is never renewed as another account's. */
export const nomCompte = (utilisateur: Compte | null) => texte(utilisateur?.identifiant) || undefined;

/** The queued writes that the account's session sends; other accounts' wait. */
export function fileDuCompteConnecte(utilisateur: Compte | null): MutationEnFile[] {
  return fileDuCompte(lireFileHorsLigne(), utilisateur);
}

/**
 * The version a choice's write was made on, as its write names it: all the dialog can
 * show of a record the owner's computer deleted since.
 */
function versionSupprimee(mutation: MutationWifi, id: string): FicheWifi {
  return {
    id,
    ...(typeof mutation.base_op_uuid === 'string' ? { op_uuid: mutation.base_op_uuid } : {}),
    ...(mutation.base_version === undefined ? {} : { version_enregistrement: mutation.base_version }),
  };
}

/**
 * A 409 for a write that carries a record, as the conflict to settle: over the owner's
 * record it names, or over its deletion. The conflict holds the write and those it was
 * folded over, and a choice takes exactly these out of the queue.
 */
function conflitWifi(mutation: MutationEnFile, reponse: ResultatMutation): ConflitSynchronisation | null {
  if (!('conflit' in reponse) || !mutation.record) return null;
  const local = mutation.record;
  const conflit = { table: mutation.table, id: local.id, local, source: 'wifi' as const, operations: [...(mutation.operations_repliees ?? []), mutation.op_uuid] };
  if (reponse.current) return { ...conflit, distant: reponse.current };
  if (reponse.supprimee) return { ...conflit, distant: versionSupprimee(mutation, local.id), supprimee: 'distant' };
  return null;
}

/**
 * The shared copy as read: the session ended, the owner unreachable, the copy
 * held still the owner's, or what the answer held with its tag.
 */
export type LectureCopie =
  | { type: 'revoquee'; message: string }
  | { type: 'injoignable' }
  | { type: 'inchangee' }
  | { type: 'lue'; etiquette: string; structure?: Structure; compte?: Compte; tables?: TablesRecues };

/**
 * Reads the shared copy of `compte`'s session, sending the tag of the copy held (empty
 * for none); the account's queued writes show over a new one.
 */
export async function lireCopiePartagee(jeton: string, compte: Compte | null, etiquette = ''): Promise<LectureCopie> {
  const reponse = await lireSnapshotDepuis(jeton, etiquette, nomCompte(compte));
  if ('revoque' in reponse) return { type: 'revoquee', message: reponse.erreur || messagesSynchro.revoqueeLecture };
  if (reponse.ok !== true) return { type: 'injoignable' };
  if ('inchange' in reponse) return { type: 'inchangee' };
  const { structure, tables } = reponse;
  return {
    type: 'lue',
    etiquette: reponse.etiquette ?? '',
    ...(structure ? { structure: completerStructure(structure) } : {}),
    ...(reponse.compte ? { compte: reponse.compte } : {}),
    // The queue of the account the answer names, as the root will then show it.
    ...(tables ? { tables: copieDepuisSnapshot(tables, fileDuCompteConnecte(reponse.compte ?? compte)) } : {}),
  };
}

const texteMutation = (mutation: MutationWifi) => JSON.stringify(mutation);

/**
 * Takes out of the stored queue the writes that were sent, as they were read:
 * a write queued while the flush ran, or queued again with new content, stays.
 */
function retirerEnvoyees(envoyees: readonly MutationWifi[]): MutationWifi[] {
  const parties = new Set(envoyees.map(texteMutation));
  const reste = lireFileHorsLigne().filter((mutation) => !parties.has(texteMutation(mutation)));
  return ecrireFileHorsLigne(reste).file;
}

/** What sending the queue came to. */
export type EnvoiFile =
  | { type: 'revoquee'; message: string }
  | { type: 'envoyee'; file: MutationWifi[]; horsLigne: boolean; conflits: ConflitSynchronisation[]; refus: { nombre: number; raison: string } };

/**
 * One queued write sent. A conflict with this device's own earlier edit of the
 * record, which the owner's computer took before the write was folded over it,
 * is no conflict: the write goes again on that edit's version.
 */
async function envoyerEnFile(jeton: string, mutation: MutationEnFile, compte: string | undefined): Promise<ResultatMutation> {
  const reponse = await envoyerMutation(jeton, mutation, false, compte);
  const reprise = 'conflit' in reponse ? surSaPropreEcriture(mutation, reponse.current) : null;
  return reprise ? envoyerMutation(jeton, reprise, false, compte) : reponse;
}

/**
 * Sends `compte`'s queued writes in order with its session's token, until the owner's
 * computer stops answering or that session ends (`sessionEnCours`): the write in flight
 * then finishes for its account, and the rest wait for its next session. A write met by
 * a conflict leaves the queue once the conflict is kept under that account; one the
 * storage refused to keep stays queued, and meets its conflict again at the next flush.
 */
export async function envoyerFile(jeton: string, compte: Compte | null, sessionEnCours: () => boolean): Promise<EnvoiFile> {
  const envoyees: MutationWifi[] = [];
  const enConflit: MutationWifi[] = [];
  const conflits: ConflitSynchronisation[] = [];
  const refus = { nombre: 0, raison: '' };
  let horsLigne = false;
  for (const mutation of fileDuCompteConnecte(compte)) {
    if (!sessionEnCours()) break;
    const reponse = await envoyerEnFile(jeton, mutation, nomCompte(compte));
    if ('revoque' in reponse) return { type: 'revoquee', message: reponse.erreur || messagesSynchro.revoqueeFile };
    if ('horsLigne' in reponse) {
      horsLigne = true;
      break;
    }
    const conflit = conflitWifi(mutation, reponse);
    if (conflit) {
      conflits.push(conflit);
      enConflit.push(mutation);
      continue;
    }
    if (!reponse.ok) {
      refus.nombre += 1;
      refus.raison = reponse.erreur || messagesSynchro.refus;
    }
    envoyees.push(mutation);
  }
  const gardes = conflits.length > 0 && changerConflitsCollaborateur(compte, (liste) => avecConflits(liste, conflits));
  if (gardes) envoyees.push(...enConflit);
  return { type: 'envoyee', file: retirerEnvoyees(envoyees), horsLigne, conflits, refus };
}

/** What the owner's computer made of one write. */
export type EnvoiEcriture =
  | { type: 'revoquee'; message: string }
  | { type: 'horsLigne'; message?: string }
  | { type: 'conflit'; conflit: ConflitSynchronisation }
  | { type: 'acceptee'; record: NonNullable<MutationWifi['record']> | undefined }
  | { type: 'refusee'; message: string };

export async function envoyerEcriture(jeton: string, mutation: MutationWifi, utilisateur: Compte | null): Promise<EnvoiEcriture> {
  const reponse = await envoyerMutation(jeton, mutation, false, nomCompte(utilisateur));
  if ('revoque' in reponse) return { type: 'revoquee', message: reponse.erreur || messagesSynchro.revoqueeEcriture };
  if ('horsLigne' in reponse) return reponse.nonEnregistree ? { type: 'horsLigne', message: reponse.erreur } : { type: 'horsLigne' };
  const conflit = conflitWifi(mutation, reponse);
  if (conflit) return { type: 'conflit', conflit };
  if (reponse.ok) return { type: 'acceptee', record: reponse.record ?? mutation.record };
  return { type: 'refusee', message: reponse.erreur || messagesSynchro.refus };
}

/** Queues the write under the account; a queue the storage refused holds nothing. */
export function mettreMutationEnFile(mutation: MutationWifi, utilisateur: Compte | null) {
  return ajouterFileHorsLigne(signerMutation(mutation, utilisateur));
}
