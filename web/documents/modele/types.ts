// One A4 document as every renderer takes it: builders put final display texts in,
// renderers only lay them out. Built for one rendering and dropped; never stored.
import type { Structure } from '../../foundation/store/types';

export type Orientation = 'portrait' | 'landscape';
export type AlignementHorizontal = 'left' | 'center' | 'right';
export type Densite = 'compact' | 'normal' | 'confort';
export type AlignementVertical = 'top' | 'middle' | 'bottom';

/** One override (every key optional) or one resolved alignment (every key present). */
export interface AlignementCellule {
  h?: AlignementHorizontal;
  v?: AlignementVertical;
  pad?: Densite;
}

/** "fiche": one record or a document without table; "liste": a table; "vierge": the blank form. */
export type TypeDocument = 'fiche' | 'liste' | 'vierge';

export interface PaireFiche {
  libelle: string;
  valeur: string;
  estMontant?: boolean;
  pleineLargeur?: boolean;
}

export interface SectionDocument {
  titre: string;
  encadre?: 'simple' | 'juridique';
  paragraphes: string[];
  points?: string[];
  tableau?: { entetes: string[]; lignes: string[][] };
}

export interface OptionsDocument {
  titre: string;
  sousTitre?: string;
  reference?: string;
  /** "JJ/MM/AAAA". */
  dateDocument: string;
  structure: Structure;
  pairesFiche?: PaireFiche[];
  /** An amount in words without its final full stop. */
  mentionSommeEnLettres?: string;
  /** Empty: no table at all, whatever `lignes` holds. */
  entetes: string[];
  /** One text per heading in every row. */
  lignes: string[][];
  ligneTotaux?: string[];
  alignements?: AlignementHorizontal[];
  alignementsEntetes?: AlignementCellule[];
  alignementsCellules?: AlignementCellule[][];
  densiteTableau?: Densite;
  sections?: SectionDocument[];
  signable: boolean;
  orientation?: Orientation;
}

/** The PDF definition as the PDF engine takes it. */
export type DefinitionPdf = Record<string, unknown>;

export interface ResultatDocument {
  ok: boolean;
  message?: string;
  chemin?: string;
  base64?: string;
  definition?: DefinitionPdf;
}
