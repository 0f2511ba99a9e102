// Rows of the local store that are not module records.

/** A settings or internal row: {cle, valeur}. */
export interface LigneCleValeur<V = unknown> {
  cle: string;
  valeur: V;
}

/** A training result row; its own keys belong to the training screen. */
export interface LigneFormation {
  id: string;
  apprenant_id?: string;
  module_id?: string;
  etat?: string;
  [cle: string]: unknown;
}

/** The marker of one deleted module record; its identity is `table` + "|" + `id`. */
export interface Tombstone {
  table: string;
  /** Always text: a numeric id and its text form name the same record. */
  id: string;
  deleted_at: string;
  deleted_by: string;
}

/** The organisation identity, the `parametres` row "structure". */
export interface Structure {
  nomOrganisme: string;
  niveaux: string[];
  paysCode: string;
  devise: string;
  mentionsDroite: string;
  villeSignature: string;
  signataireTitre: string;
  signataireNom: string;
  signataireFonction: string;
  afficherLogo: boolean;
  apposerSignature: boolean;
  apposerCachet: boolean;
  logoDataUrl?: string;
  signatureDataUrl?: string;
  cachetDataUrl?: string;
}

/** What a reader assumes for every key the stored identity lacks. */
export const structureParDefaut: Readonly<Structure> = {
  nomOrganisme: 'Mon Entreprise',
  niveaux: [],
  paysCode: 'CG',
  devise: 'FCFA',
  mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)',
  villeSignature: 'Brazzaville',
  signataireTitre: '',
  signataireNom: '',
  signataireFonction: 'Le Responsable',
  afficherLogo: false,
  apposerSignature: false,
  apposerCachet: false,
};

/** The stored identity laid over the defaults; anything but an object reads as the defaults. */
export function completerStructure(stockee: unknown): Structure {
  const valeur = estObjet(stockee) ? stockee : {};
  return { ...structureParDefaut, niveaux: [...structureParDefaut.niveaux], ...valeur } as Structure;
}

/** A plain object (not null, not a list). */
export function estObjet(valeur: unknown): valeur is Record<string, unknown> {
  return typeof valeur === 'object' && valeur !== null && !Array.isArray(valeur);
}

/** Keys of the `parametres` and `meta` rows the front-end uses. */
export const CLE_STRUCTURE = 'structure';
export const CLE_TOMBSTONES = 'tombstones_sync';
export const CLE_INVITATIONS = 'invitations_equipe';
export const CLE_COPIE_PREVENTIVE = 'sauvegarde_preventive_avant_maj';
