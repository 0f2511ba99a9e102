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
  /** The deleted version's history: what the deletion covers. Absent from older markers. */
  historique?: string;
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

type CleStructure = keyof Structure;
type GenreChamp = 'texte' | 'textes' | 'drapeau' | 'image';

/** The kind each identity key must hold; an image key may also be absent. */
const GENRES_STRUCTURE: Record<CleStructure, GenreChamp> = {
  nomOrganisme: 'texte',
  niveaux: 'textes',
  paysCode: 'texte',
  devise: 'texte',
  mentionsDroite: 'texte',
  villeSignature: 'texte',
  signataireTitre: 'texte',
  signataireNom: 'texte',
  signataireFonction: 'texte',
  afficherLogo: 'drapeau',
  apposerSignature: 'drapeau',
  apposerCachet: 'drapeau',
  logoDataUrl: 'image',
  signatureDataUrl: 'image',
  cachetDataUrl: 'image',
};

function deGenre(genre: GenreChamp, valeur: unknown): boolean {
  if (genre === 'textes') return estListeTextes(valeur);
  if (genre === 'drapeau') return typeof valeur === 'boolean';
  return typeof valeur === 'string';
}

/**
 * An identity read from the store, a backup, a package or the LAN, laid over the defaults.
 * Each known key holding a value of the wrong kind (a list as text, a number as a flag...)
 * takes its default instead, and is named in `remplaces`, so that one bad field from a
 * peer or an old file cannot break every screen and document that draws the identity.
 * An absent key simply takes its default; unknown keys are kept.
 */
export function lireStructure(stockee: unknown): { structure: Structure; remplaces: CleStructure[] } {
  const valeur: Record<string, unknown> = { ...structureParDefaut, niveaux: [...structureParDefaut.niveaux], ...(estObjet(stockee) ? stockee : {}) };
  const remplaces: CleStructure[] = [];
  for (const [cle, genre] of Object.entries(GENRES_STRUCTURE) as [CleStructure, GenreChamp][]) {
    if (valeur[cle] === undefined || deGenre(genre, valeur[cle])) continue;
    remplaces.push(cle);
    if (genre === 'image') delete valeur[cle];
    else valeur[cle] = cle === 'niveaux' ? [...structureParDefaut.niveaux] : structureParDefaut[cle];
  }
  return { structure: valeur as unknown as Structure, remplaces };
}

/** The identity laid over the defaults, each badly typed field replaced; anything but an object reads as the defaults. */
export function completerStructure(stockee: unknown): Structure {
  return lireStructure(stockee).structure;
}

/** A plain object (not null, not a list). */
export function estObjet(valeur: unknown): valeur is Record<string, unknown> {
  return typeof valeur === 'object' && valeur !== null && !Array.isArray(valeur);
}

export function estListeTextes(valeur: unknown): valeur is string[] {
  return Array.isArray(valeur) && valeur.every((texte) => typeof texte === 'string');
}

/** Keys of the `parametres` and `meta` rows the front-end uses. */
export const CLE_STRUCTURE = 'structure';
export const CLE_TOMBSTONES = 'tombstones_sync';
export const CLE_INVITATIONS = 'invitations_equipe';
export const CLE_COPIE_PREVENTIVE = 'sauvegarde_preventive_avant_maj';
