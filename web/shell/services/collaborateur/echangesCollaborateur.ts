// A collaborator's exchanges with the owner's computer: a write sent (or
// queued while off the network), the queue sent in order once the network is
// back, and the shared copy read again. Each gives what came of it; the root
// shows it.
import {
  ajouterFileHorsLigne,
  ecrireFileHorsLigne,
  envoyerMutation,
  lireFileHorsLigne,
  lireSnapshotWifi,
  type FicheWifi,
  type MutationEnFile,
  type MutationWifi,
  type ResultatMutation,
} from '../../../foundation/lan';
import type { Compte } from '../../../foundation/secrets/compte';
import { uuidAleatoire } from '../../../foundation/secrets/crypto';
import { completerStructure, estObjet, type Structure } from '../../../foundation/store/types';
import type { ConflitSynchronisation } from '../../../foundation/synchro/fusion';
import type { DemandeEcriture } from '../../../modules/types';
import { copieDepuisSnapshot, type TablesRecues } from './copieCollaborateur';
import { fileDuCompte, signerMutation } from './fileParCompte';

export const messagesSynchro = {
  sessionInactive: 'Session Wi-Fi non active.',
  revoqueeEcriture: 'Session révoquée ou expirée par le Propriétaire.',
  revoqueeLecture: 'Votre session a été révoquée par le patron.',
  revoqueeFile: 'Session révoquée ou expirée.',
  horsLigne: 'Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.',
  conflit: 'Conflit de version détecté (HTTP 409) : choisissez la version à conserver.',
  refus: "Action refusée par l'appareil maître.",
} as const;

const texte = (valeur: unknown): string => (typeof valeur === 'string' ? valeur : '');
const marque = (reponse: ResultatMutation, cle: 'revoque' | 'horsLigne' | 'conflit') =>
  (reponse as Record<string, unknown>)[cle] === true;

/** The session account's name: a request of its session is never renewed as another account's. */
const nomCompte = (utilisateur: Compte | null) => texte(utilisateur?.identifiant) || undefined;

/** The queued writes that the account's session sends; other accounts' wait. */
export function fileDuCompteConnecte(utilisateur: Compte | null): MutationEnFile[] {
  return fileDuCompte(lireFileHorsLigne(), utilisateur);
}

export function mutationDeDemande(demande: DemandeEcriture, maintenant = new Date()): MutationWifi {
  const cree_le = maintenant.toISOString();
  if (demande.type === 'delete') return { op_uuid: uuidAleatoire(), type: 'delete', table: demande.table, id: demande.id, cree_le };
  const record = demande.record as FicheWifi;
  const op = texte(record.op_uuid) || uuidAleatoire();
  return {
    op_uuid: op,
    type: 'upsert',
    table: demande.table,
    record,
    ...(demande.base_version === undefined ? {} : { base_version: demande.base_version }),
    cree_le,
  };
}

function conflitWifi(mutation: MutationWifi, distant: unknown): ConflitSynchronisation {
  const local = mutation.record as FicheWifi;
  return { table: mutation.table, id: local.id, local, distant: distant as FicheWifi, source: 'wifi' };
}

/** A 409 that names the owner's record, for a write that carries one. */
function conflitAvecCourant(mutation: MutationWifi, reponse: ResultatMutation): boolean {
  return marque(reponse, 'conflit') && estObjet((reponse as Record<string, unknown>).current) && mutation.record !== undefined;
}

/** The shared copy as read: the session ended, the owner unreachable, or what the answer held. */
export type LectureCopie =
  | { type: 'revoquee'; message: string }
  | { type: 'injoignable' }
  | { type: 'lue'; structure?: Structure; compte?: Compte; tables?: TablesRecues };

/** Reads the shared copy; the account's queued writes show over it. */
export async function lireCopiePartagee(jeton: string, utilisateur: () => Compte | null): Promise<LectureCopie> {
  const reponse = await lireSnapshotWifi(jeton, nomCompte(utilisateur()));
  if ('revoque' in reponse && reponse.revoque === true) return { type: 'revoquee', message: texte(reponse.erreur) || messagesSynchro.revoqueeLecture };
  if (reponse.ok !== true) return { type: 'injoignable' };
  const compte = estObjet(reponse.compte) ? (reponse.compte as unknown as Compte) : undefined;
  return {
    type: 'lue',
    ...(estObjet(reponse.structure) ? { structure: completerStructure(reponse.structure) } : {}),
    ...(compte ? { compte } : {}),
    // The queue of the account the answer names, as the root will then show it.
    ...(estObjet(reponse.tables) ? { tables: copieDepuisSnapshot(reponse.tables, fileDuCompteConnecte(compte ?? utilisateur())) } : {}),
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

/** Sends the account's queued writes in order, until the owner's computer stops answering. */
export async function envoyerFile(jeton: string, utilisateur: () => Compte | null): Promise<EnvoiFile> {
  const envoyees: MutationWifi[] = [];
  const conflits: ConflitSynchronisation[] = [];
  const refus = { nombre: 0, raison: '' };
  let horsLigne = false;
  for (const mutation of fileDuCompteConnecte(utilisateur())) {
    const reponse = await envoyerMutation(jeton, mutation, false, nomCompte(utilisateur()));
    if (marque(reponse, 'revoque')) return { type: 'revoquee', message: texte(reponse.erreur) || messagesSynchro.revoqueeFile };
    if (marque(reponse, 'horsLigne')) {
      horsLigne = true;
      break;
    }
    if (conflitAvecCourant(mutation, reponse)) {
      conflits.push(conflitWifi(mutation, (reponse as Record<string, unknown>).current));
    } else if (reponse.ok !== true) {
      refus.nombre += 1;
      refus.raison = texte(reponse.erreur) || messagesSynchro.refus;
    }
    envoyees.push(mutation);
  }
  return { type: 'envoyee', file: retirerEnvoyees(envoyees), horsLigne, conflits, refus };
}

/** What the owner's computer made of one write. */
export type EnvoiEcriture =
  | { type: 'revoquee'; message: string }
  | { type: 'horsLigne' }
  | { type: 'conflit'; conflit: ConflitSynchronisation }
  | { type: 'acceptee'; record: unknown }
  | { type: 'refusee'; message: string };

export async function envoyerEcriture(jeton: string, mutation: MutationWifi, utilisateur: Compte | null): Promise<EnvoiEcriture> {
  const reponse = await envoyerMutation(jeton, mutation, false, nomCompte(utilisateur));
  if (marque(reponse, 'revoque')) return { type: 'revoquee', message: texte(reponse.erreur) || messagesSynchro.revoqueeEcriture };
  if (marque(reponse, 'horsLigne')) return { type: 'horsLigne' };
  if (conflitAvecCourant(mutation, reponse)) return { type: 'conflit', conflit: conflitWifi(mutation, (reponse as Record<string, unknown>).current) };
  if (reponse.ok === true) {
    const record = (reponse as Record<string, unknown>).record;
    return { type: 'acceptee', record: estObjet(record) ? record : mutation.record };
  }
  return { type: 'refusee', message: texte(reponse.erreur) || messagesSynchro.refus };
}

/** Queues the write under the account; a queue the storage refused holds nothing. */
export function mettreMutationEnFile(mutation: MutationWifi, utilisateur: Compte | null) {
  return ajouterFileHorsLigne(signerMutation(mutation, utilisateur));
}
