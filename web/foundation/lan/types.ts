// Shapes exchanged with the owner's computer and kept in web storage by the
// collaborator's page. The answers a record's path reads (snapshot, write,
// reconnection) are sorted once into the closed shapes below as they arrive
// (`reponses.ts`); the join, status, salt and login answers go to the screens
// as they came, and the session one opens is read by `lireSessionOuverte`.
import type { Compte } from '../secrets/compte';

export type ObjetJson = { [cle: string]: unknown };

/** A module record as it travels: the envelope keys plus the module's fields. */
export type FicheWifi = ObjetJson & { id: string };

/**
 * One write the module screen hands to a collaborator's shell: a stamped record, or an id
 * to delete. An edit names the version its form opened on: its number and, when that
 * version has one, its operation id.
 */
export type DemandeEcriture =
  | { type: 'upsert'; table: string; record: FicheWifi; base_version?: number; base_op_uuid?: string }
  | { type: 'delete'; table: string; id: string };

/** One collaborator write, as posted (plus `force`) and as queued offline. */
export interface MutationWifi {
  op_uuid: string;
  type: 'upsert' | 'delete';
  table: string;
  record?: FicheWifi;
  id?: string;
  base_version?: number;
  /**
   * The operation id of the version the write was made on, which the owner's computer
   * compares with its own instead of the numbers: a number alone can be this device's
   * own unsent edit, or a version only raised there. Null: made over no record.
   */
  base_op_uuid?: string | null;
  /** A conflict's choice: taken only over the very version it names, so a record deleted since is a conflict too. */
  exiger_base?: true;
  cree_le: string;
}

/** The account that typed a queued write: kept on this device, never posted. */
export interface AuteurFile {
  id: string;
  nom: string;
}

/** A write in the offline queue; one queued before writes kept their author has none. */
export interface MutationEnFile extends MutationWifi {
  auteur?: AuteurFile;
  /**
   * The operation ids of the queued writes of the record this one was folded
   * over, which the owner's computer may hold already: kept on this device, never posted.
   */
  operations_repliees?: string[];
}

/** Queued writes the owner's computer refused (role, missing fields): how many, and the last reason. */
export interface RefusFileHorsLigne {
  nombre: number;
  raison: string;
}

/** What lets this device open a new session without the owner. */
export interface ReconnexionWifi {
  identifiant: string;
  reconnect_secret: string;
  master_url: string;
}

/**
 * A sign-out kept across reloads until a join or login succeeds: the invitation
 * code the page address held then (spent, so not offered again) and whether
 * coming back takes a new code from the owner.
 */
export interface DeconnexionWifi {
  code_utilise: string;
  nouveau_code: boolean;
}

export interface ModeDemarrage {
  estSecondaire: boolean;
  inviteParam?: string;
  app_nom?: unknown;
  app_version?: unknown;
  structure_nom?: unknown;
  revision?: unknown;
}

export interface InvitationAnalysee {
  code: string;
  baseDetectee?: string;
}

/** A join, status, salt or login answer, passed on unchanged: its keys are optional. */
export interface ReponseWifi extends ObjetJson {
  ok?: unknown;
  erreur?: unknown;
}

/** The shared copy of the module tables as received, one list of records per table name. */
export type TablesRecues = Record<string, FicheWifi[]>;

/** A snapshot answer with `ok` true; a key missing or of another shape is left out. */
export interface SnapshotRecu {
  ok: true;
  structure?: ObjetJson;
  /** The session's account, sent without its secrets. */
  compte?: Compte;
  tables?: TablesRecues;
  revision?: number;
  /** The answer's tag, sent only to a read that held one (or an empty one). */
  etiquette?: string;
}

/** The owner's computer holds the very copy whose tag the read sent: keep it. */
export interface SnapshotInchange {
  ok: true;
  inchange: true;
  revision?: number;
}

/** A write the owner's computer accepted: the stored record for an upsert. */
export interface MutationAcceptee {
  ok: true;
  record?: FicheWifi;
  revision?: number;
  /** The operation id was applied before: nothing changed. */
  idempotent?: true;
}

/** A login or an accepted join request that opens the session: its token and account. */
export interface SessionOuverte {
  token: string;
  compte: Compte;
  structure?: ObjetJson;
}

/** A reconnection that opened a new session. */
export interface ReconnexionAcceptee {
  ok: true;
  token: string;
}

/** A refusal; `erreur` is the empty text when the answer gave none, so callers word their own. */
export type RefusWifi = {
  ok: false;
  erreur: string;
};

export type RevoqueWifi = {
  ok: false;
  revoque: true;
  erreur: string;
};

export type ConflitWifi = {
  ok: false;
  conflit: true;
  /** The owner's record, when the answer named it. */
  current?: FicheWifi;
  /** The record the write was made on is deleted on the owner's computer (a choice's write only). */
  supprimee?: true;
  revision?: number;
  erreur: string;
};

export type HorsLigneWifi = {
  ok: false;
  horsLigne: true;
  erreur: string;
  /** The owner's computer answered but could not put the write on its disk. */
  nonEnregistree?: true;
};

export type ResultatReconnexion = ReconnexionAcceptee | RevoqueWifi | RefusWifi | HorsLigneWifi;
export type ResultatSnapshot = SnapshotRecu | RevoqueWifi | RefusWifi;
/** A read that sent the tag of the copy it holds. */
export type ResultatSnapshotEtiquete = ResultatSnapshot | SnapshotInchange;
export type ResultatMutation = MutationAcceptee | RevoqueWifi | RefusWifi | ConflitWifi | HorsLigneWifi;

/** The queue as it stands after a change; `ok` false when it could not be stored. */
export type ResultatFileHorsLigne =
  | { ok: true; file: MutationEnFile[] }
  | { ok: false; file: MutationEnFile[]; erreur: string };

export interface ParametresConnexion {
  identifiant: string;
  pin: string;
  motDePasse: string;
  selHex: string;
  codeInvite?: string;
  nouveauPin?: string;
  nouveauMotDePasse?: string;
  deviceLabel: string;
}
