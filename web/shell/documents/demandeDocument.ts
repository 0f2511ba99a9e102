// The request through which the shell shows one of its own documents in the A4
// viewer. The data is taken when the user asks; `construireOptions` only lays the
// same data out again for another orientation.
import type { OptionsDocument, Orientation } from '../../documents';
import { configApplication } from '../../foundation/configuration/configApplication';
import type { Structure } from '../../foundation/store/types';
import type { DemandeDocumentApplication } from '../etat/etatDocuments';

/** The short product code: as it stands in references, in lower case in file names. */
export const CODE_PRODUIT = configApplication.prefixeHwid;
export const CODE_FICHIER = CODE_PRODUIT.toLowerCase();

/** "Synthese-tvx-portrait.pdf": the file the viewer saves for a request. */
export function nomFichierDemande(demande: Pick<DemandeDocumentApplication, 'nomBaseFichier' | 'orientation'>): string {
  return `${demande.nomBaseFichier}-${demande.orientation}.pdf`;
}

/** What every shell document shares: today's date, the identity, a signature block. */
export interface EnTeteDocumentShell {
  titre: string;
  sousTitre: string;
  /** "SYN", "AUD", "EQP": the reference is it, "-" and the product code. */
  prefixeReference: string;
  dateDocument: string;
  structure: Structure;
}

export function optionsShell(
  entete: EnTeteDocumentShell,
  corps: Pick<OptionsDocument, 'entetes' | 'lignes' | 'alignements' | 'pairesFiche' | 'ligneTotaux'>,
  orientation: Orientation,
): OptionsDocument {
  return {
    titre: entete.titre,
    sousTitre: entete.sousTitre,
    reference: `${entete.prefixeReference}-${CODE_PRODUIT}`,
    dateDocument: entete.dateDocument,
    structure: entete.structure,
    ...corps,
    signable: true,
    orientation,
  };
}
