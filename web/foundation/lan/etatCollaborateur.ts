// The collaborator's standing lives in web storage, not in memory: the owner's
// base address, the collaborator flag, the reconnect record, the session token
// (session storage, so it ends with the browser session), the offline queue,
// each account's pending conflicts and the refusals its session did not see.
import { cleCompte, ecrireStockage, lireStockage, retirerStockage } from '../preferences/stockageWeb';
import { estListeTextes, estObjet } from '../store/types';
import { conflitsLus } from '../synchro/conflitsEnAttente';
import type { ConflitSynchronisation } from '../synchro/fusion';
import { fileAvecEcriture } from './fileHorsLigne';
import { messagesWifi } from './messages';
import type { AuteurFile, DeconnexionWifi, MutationEnFile, ReconnexionWifi, RefusFileHorsLigne, ResultatFileHorsLigne } from './types';

export const CLE_URL_MAITRE = 'talmor-wifi-master-url';
export const CLE_MODE_SECONDAIRE = 'talmor-wifi-mode-secondaire';
export const CLE_RECONNEXION = 'talmor-wifi-reconnect-v2';
export const CLE_JETON = 'talmor-wifi-secondary-token';
export const CLE_FILE_HORS_LIGNE = 'talmor-wifi-offline-queue';
export const CLE_DECONNEXION = 'talmor-wifi-deconnexion';
/** Followed by "-" and the account's id: one account's conflicts never show under another's session. */
export const CLE_CONFLITS = 'talmor-wifi-conflits';
/** Followed by "-" and the account's id: refusals of its queued writes told at its next session. */
export const CLE_REFUS = 'talmor-wifi-refus';

function lireJson(cle: string): unknown {
  const texte = lireStockage(cle);
  if (texte === null) return undefined;
  try {
    return JSON.parse(texte) as unknown;
  } catch {
    return undefined;
  }
}

function sansBarresFinales(texte: string): string {
  return texte.trim().replace(/\/+$/, '');
}

export function lireUrlMaitre(): string {
  return sansBarresFinales(lireStockage(CLE_URL_MAITRE) ?? '');
}

export function memoriserUrlMaitre(url: string | null | undefined): void {
  const propre = sansBarresFinales(url ?? '');
  if (propre) ecrireStockage(CLE_URL_MAITRE, propre);
  else retirerStockage(CLE_URL_MAITRE);
}

export function definirModeSecondaire(actif: boolean): void {
  if (actif) {
    ecrireStockage(CLE_MODE_SECONDAIRE, '1');
    return;
  }
  retirerStockage(CLE_MODE_SECONDAIRE);
  retirerStockage(CLE_RECONNEXION);
  retirerStockage(CLE_URL_MAITRE);
}

export function lireModeSecondaire(): boolean {
  return lireStockage(CLE_MODE_SECONDAIRE) === '1';
}

export function lireReconnexion(): ReconnexionWifi | null {
  const brut = lireJson(CLE_RECONNEXION);
  if (!estObjet(brut)) return null;
  const { identifiant, reconnect_secret, master_url } = brut;
  if (typeof identifiant !== 'string' || !identifiant) return null;
  if (typeof reconnect_secret !== 'string' || !reconnect_secret) return null;
  return { identifiant, reconnect_secret, master_url: typeof master_url === 'string' ? master_url : '' };
}

export function memoriserReconnexion(reconnexion: ReconnexionWifi | null): void {
  if (!reconnexion) {
    retirerStockage(CLE_RECONNEXION);
    return;
  }
  ecrireStockage(CLE_RECONNEXION, JSON.stringify(reconnexion));
  ecrireStockage(CLE_MODE_SECONDAIRE, '1');
  if (reconnexion.master_url) memoriserUrlMaitre(reconnexion.master_url);
}

/** True when this device was saved as a collaborator (flag or usable record). */
export function collaborateurEnregistre(): boolean {
  return lireModeSecondaire() || lireReconnexion() !== null;
}

export function lireDeconnexion(): DeconnexionWifi | null {
  const brut = lireJson(CLE_DECONNEXION);
  if (!estObjet(brut)) return null;
  return { code_utilise: typeof brut.code_utilise === 'string' ? brut.code_utilise : '', nouveau_code: brut.nouveau_code === true };
}

export function memoriserDeconnexion(deconnexion: DeconnexionWifi | null): void {
  if (deconnexion) ecrireStockage(CLE_DECONNEXION, JSON.stringify(deconnexion));
  else retirerStockage(CLE_DECONNEXION);
}

export function lireJetonWifi(): string {
  return lireStockage(CLE_JETON, 'session') ?? '';
}

export function memoriserJetonWifi(jeton: string | null | undefined): void {
  if (typeof jeton === 'string' && jeton) ecrireStockage(CLE_JETON, jeton, 'session');
  else retirerStockage(CLE_JETON, 'session');
}

function estAuteurFile(valeur: unknown): valeur is AuteurFile {
  return estObjet(valeur) && typeof valeur.id === 'string' && valeur.id !== '' && typeof valeur.nom === 'string';
}

/**
 * A queued write as read back; an author, folded operation ids or a base of
 * another shape count as none, as in an older queue.
 */
function mutationEnFile(valeur: unknown): MutationEnFile | null {
  if (!estObjet(valeur) || typeof valeur.op_uuid !== 'string' || typeof valeur.table !== 'string') return null;
  if (valeur.type !== 'upsert' && valeur.type !== 'delete') return null;
  const mutation = { ...valeur } as unknown as MutationEnFile;
  if (!estAuteurFile(mutation.auteur)) delete mutation.auteur;
  if (!estListeTextes(mutation.operations_repliees)) delete mutation.operations_repliees;
  // A base of another shape would be refused whole by the owner's computer: read as none, the write keeps its number rule.
  if (mutation.base_op_uuid !== null && typeof mutation.base_op_uuid !== 'string') delete mutation.base_op_uuid;
  if (mutation.exiger_base !== true) delete mutation.exiger_base;
  return mutation;
}

export function lireFileHorsLigne(): MutationEnFile[] {
  const brut = lireJson(CLE_FILE_HORS_LIGNE);
  if (!Array.isArray(brut)) return [];
  return brut.map(mutationEnFile).filter((mutation): mutation is MutationEnFile => mutation !== null);
}

/**
 * Replaces the stored queue. Unlike every other write here, a failure is
 * reported: the queue holds writes that exist nowhere else.
 */
export function ecrireFileHorsLigne(operations: MutationEnFile[]): ResultatFileHorsLigne {
  try {
    globalThis.localStorage.setItem(CLE_FILE_HORS_LIGNE, JSON.stringify(operations));
    return { ok: true, file: operations };
  } catch {
    // Missing, refused or full storage: said below, never taken for saved.
  }
  return { ok: false, file: lireFileHorsLigne(), erreur: messagesWifi.fileNonEnregistree };
}

/**
 * Appends a write; an operation id already queued moves to the end with its
 * latest version, and a record's later edit joins its queued write.
 */
export function ajouterFileHorsLigne(mutation: MutationEnFile): ResultatFileHorsLigne {
  return ecrireFileHorsLigne(fileAvecEcriture(lireFileHorsLigne(), mutation));
}

/** The conflicts the account left waiting on this device. */
export function lireConflitsWifi(compteId: string): ConflitSynchronisation[] {
  return conflitsLus(lireJson(cleCompte(CLE_CONFLITS, compteId)));
}

/**
 * Replaces the account's kept conflicts; false when the storage refused, which
 * the caller must not take for kept: a conflict's local side may exist nowhere else.
 */
export function ecrireConflitsWifi(compteId: string, conflits: readonly ConflitSynchronisation[]): boolean {
  const cle = cleCompte(CLE_CONFLITS, compteId);
  if (conflits.length > 0) return ecrireStockage(cle, JSON.stringify(conflits));
  retirerStockage(cle);
  return lireStockage(cle) === null;
}

/** The refusals of the account's queued writes waiting for its next session; null when none or unreadable. */
export function lireRefusWifi(compteId: string): RefusFileHorsLigne | null {
  const brut = lireJson(cleCompte(CLE_REFUS, compteId));
  if (!estObjet(brut) || typeof brut.nombre !== 'number' || !(brut.nombre > 0) || typeof brut.raison !== 'string') return null;
  return { nombre: brut.nombre, raison: brut.raison };
}

/** Replaces the account's waiting refusals (none: removed); false when the storage refused. */
export function ecrireRefusWifi(compteId: string, refus: RefusFileHorsLigne | null): boolean {
  const cle = cleCompte(CLE_REFUS, compteId);
  if (refus) return ecrireStockage(cle, JSON.stringify(refus));
  retirerStockage(cle);
  return lireStockage(cle) === null;
}
