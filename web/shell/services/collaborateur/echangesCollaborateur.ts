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
const nomCompte = (utilisateur: Compte | null) => texte(utilisateur?.identifiant) || undefined;

/** The queued writes that the account's session sends; other accounts' wait. */
export function fileDuCompteConnecte(utilisateur: Compte | null): MutationEnFile[] {
  return fileDuCompte(lireFileHorsLigne(), utilisateur);
}

/** A 409 that names the owner's record, for a write that carries one, as the conflict to settle. */
function conflitWifi(mutation: MutationWifi, reponse: ResultatMutation): ConflitSynchronisation | null {
  if (!('conflit' in reponse) || !reponse.current || !mutation.record) return null;
  const local = mutation.record;
  return { table: mutation.table, id: local.id, local, distant: reponse.current, source: 'wifi' };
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
 * Reads the shared copy, sending the tag of the copy held (empty for none); the
 * account's queued writes show over a new one.
 */
export async function lireCopiePartagee(jeton: string, utilisateur: () => Compte | null, etiquette = ''): Promise<LectureCopie> {
  const reponse = await lireSnapshotDepuis(jeton, etiquette, nomCompte(utilisateur()));
  if ('revoque' in reponse) return { type: 'revoquee', message: reponse.erreur || messagesSynchro.revoqueeLecture };
  if (reponse.ok !== true) return { type: 'injoignable' };
  if ('inchange' in reponse) return { type: 'inchangee' };
  const { compte, structure, tables } = reponse;
  return {
    type: 'lue',
    etiquette: reponse.etiquette ?? '',
    ...(structure ? { structure: completerStructure(structure) } : {}),
    ...(compte ? { compte } : {}),
    // The queue of the account the answer names, as the root will then show it.
    ...(tables ? { tables: copieDepuisSnapshot(tables, fileDuCompteConnecte(compte ?? utilisateur())) } : {}),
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
 * Sends the account's queued writes in order, until the owner's computer stops
 * answering. A write met by a conflict leaves the queue once the conflict is kept
 * under the account; one the storage refused to keep stays queued, and meets its
 * conflict again at the next flush.
 */
export async function envoyerFile(jeton: string, utilisateur: () => Compte | null): Promise<EnvoiFile> {
  const envoyees: MutationWifi[] = [];
  const enConflit: MutationWifi[] = [];
  const conflits: ConflitSynchronisation[] = [];
  const refus = { nombre: 0, raison: '' };
  let horsLigne = false;
  for (const mutation of fileDuCompteConnecte(utilisateur())) {
    const reponse = await envoyerEnFile(jeton, mutation, nomCompte(utilisateur()));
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
  const gardes = conflits.length > 0 && changerConflitsCollaborateur(utilisateur(), (liste) => avecConflits(liste, conflits));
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
