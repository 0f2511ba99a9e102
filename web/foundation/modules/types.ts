// The shape of a business module: one descriptor drives the module screen, the store,
// the documents and the training and help screens.

export type TypeChamp =
  | 'texte'
  | 'textarea'
  | 'date'
  | 'select'
  | 'statut'
  | 'entier'
  | 'montant'
  | 'calcule'
  | 'decimal'
  | 'booleen';

/** A stored field value: texts (dates are "JJ/MM/AAAA" texts), numbers, booleans. */
export type ValeurChamp = string | number | boolean;

/** A record's field values, possibly incomplete (a form being typed, a CSV row). */
export type ValeursFiche = Record<string, ValeurChamp | undefined>;

export interface DescripteurChamp {
  cle: string;
  libelle: string;
  /** Absent reads as "texte". */
  type?: TypeChamp;
  obligatoire?: boolean;
  court?: boolean;
  /** Choices of a "select" or "statut" field in display order; the first is the default. */
  options?: readonly string[];
  /** Default value of a new record; may read the clock. */
  auto?: () => ValeurChamp;
  /** Value of a "calcule" field, computed from the other values. */
  calcule?: (valeurs: ValeursFiche) => number;
  /** Table of another module whose record label the field holds. */
  reference?: string;
  afficheSi?: (valeurs: ValeursFiche) => boolean;
}

export interface DescripteurIndicateur {
  libelle: string;
  estMontant?: boolean;
  unite?: string;
  formule: (fiches: readonly ValeursFiche[]) => number;
}

export interface DescripteurDocument {
  id: string;
  nom: string;
  format: string;
  signable: boolean;
}

export interface TriDefaut {
  colonne: string;
  sens: 'asc' | 'desc';
}

export interface DescripteurModule {
  id: string;
  nom: string;
  nomCourt?: string;
  icone: string;
  table: string;
  objetCentral: string;
  champs: readonly DescripteurChamp[];
  colonnes: readonly string[];
  triDefaut?: TriDefaut;
  indicateurs: readonly DescripteurIndicateur[];
  documents: readonly DescripteurDocument[];
  /** Field values only; the sample generation adds the envelope. */
  exemples: readonly ValeursFiche[];
}

/** The keys every module record carries beside its field keys. */
export interface EnveloppeFiche {
  id: string;
  op_uuid: string;
  version_enregistrement: number;
  cree_le: string;
  modifie_le: string;
  est_exemple: boolean;
  est_formation: boolean;
}

/** A stored module record: field keys and envelope keys side by side. */
export type FicheModule = EnveloppeFiche & ValeursFiche;
