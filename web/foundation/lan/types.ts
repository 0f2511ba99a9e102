// Shapes exchanged with the owner's computer and kept in web storage by the
// collaborator's page. Server answers are handed to callers as they come, so
// their keys are optional: nothing here promises what the wire did not send.

export type ObjetJson = { [cle: string]: unknown };

/** A module record as it travels: the envelope keys plus the module's fields. */
export type FicheWifi = ObjetJson & { id: string };

/** One collaborator write, as posted (plus `force`) and as queued offline. */
export interface MutationWifi {
  op_uuid: string;
  type: 'upsert' | 'delete';
  table: string;
  record?: FicheWifi;
  id?: string;
  base_version?: number;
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
}

/** What lets this device open a new session without the owner. */
export interface ReconnexionWifi {
  identifiant: string;
  reconnect_secret: string;
  master_url: string;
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

/** Any JSON object answer of a LAN route, passed on unchanged. */
export interface ReponseWifi extends ObjetJson {
  ok?: unknown;
  erreur?: unknown;
}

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
  current: unknown;
  revision: unknown;
  erreur: string;
};

export type HorsLigneWifi = {
  ok: false;
  horsLigne: true;
  erreur: string;
};

export type ResultatReconnexion = ReponseWifi | RevoqueWifi | RefusWifi | HorsLigneWifi;
export type ResultatSnapshot = ReponseWifi | RevoqueWifi | RefusWifi;
export type ResultatMutation = ReponseWifi | RevoqueWifi | RefusWifi | ConflitWifi | HorsLigneWifi;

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
