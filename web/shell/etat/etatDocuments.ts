// The shell's own document open in the A4 viewer.
import type { OptionsDocument, Orientation } from '../../documents';

/** The request through which the shell shows one of its documents in the viewer. */
export interface DemandeDocumentApplication {
  /** The PDF's file name without orientation and extension. */
  nomBaseFichier: string;
  orientation: Orientation;
  construireOptions: (orientation: Orientation) => OptionsDocument;
}

export interface EtatDocuments {
  /** The shell document open in the A4 viewer. */
  demandeDocument: DemandeDocumentApplication | null;
  /** The viewer's status line for a shell document; emptied at every opening. */
  statutDocument: string;
}

export function etatDocumentsInitial(): EtatDocuments {
  return { demandeDocument: null, statutDocument: '' };
}
