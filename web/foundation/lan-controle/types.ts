// The LAN server's answers as the owner's page reads them. The bridge passes
// them on unchanged; only the keys the page relies on are named.

export type ObjetWifi = Record<string, unknown>;

export interface EtatServeurWifi {
  actif: boolean;
  ip: string;
  port: number;
  url_base: string;
  sessions: ObjetWifi[];
  revision: number;
  /** Pending join requests; a missing list reads as empty. */
  demandes?: ObjetWifi[];
  /** True while this computer's disk refuses the collaborators' writes; absent from older hosts. */
  disque_en_echec?: boolean;
}

export interface MutationsTirees {
  mutations: ObjetWifi[];
  sessions: ObjetWifi[];
  revision: number;
  comptes_maj?: ObjetWifi[] | null;
  invitations_maj?: ObjetWifi[] | null;
  demandes?: ObjetWifi[];
  disque_en_echec?: boolean;
}

export interface ReponsePublicationWifi {
  ok: boolean;
  revision: number;
}

export interface ReponseConfirmationWifi {
  ok: boolean;
  /** How many of the named writes the server still held. */
  confirmees: number;
}

export interface ReponseDecouverteWifi {
  ok: boolean;
  url_base?: string;
  pkg?: string;
  structure_nom?: string;
}
