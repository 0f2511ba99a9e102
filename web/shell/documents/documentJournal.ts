// The audit-journal document: the entries the journal screen shows, with a longer
// piece of each hash than the screen has room for.
import type { Orientation } from '../../documents';
import type { EntreeJournal } from '../../foundation/journal/entree';
import type { Structure } from '../../foundation/store/types';
import { horodatageAffiche } from '../journal/journalAudit';
import { CODE_FICHIER, optionsShell } from './demandeDocument';
import type { DemandeDocumentApplication } from '../etat/etatDocuments';

export interface DonneesJournal {
  /** The screen's entries, newest first. */
  entrees: readonly EntreeJournal[];
  /** The last integrity check's sentence; empty before any. */
  resultatVerification: string;
  structure: Structure;
  dateDocument: string;
}

/** Direct printing and the preview both start in landscape: five columns and a hash. */
export const ORIENTATION_JOURNAL: Orientation = 'landscape';

export function demandeJournal(donnees: DonneesJournal): DemandeDocumentApplication {
  const lignes = donnees.entrees.map((entree) => [
    horodatageAffiche(entree.horodatage),
    String(entree.utilisateur ?? ''),
    String(entree.action ?? ''),
    String(entree.cible ?? ''),
    String(entree.hash_courant ?? '').slice(0, 16),
  ]);
  const entete = {
    titre: "Journal d'audit chaîné SHA-256",
    sousTitre: donnees.resultatVerification || `${lignes.length} opération(s) horodatées et scellées`,
    prefixeReference: 'AUD',
    dateDocument: donnees.dateDocument,
    structure: donnees.structure,
  };
  return {
    nomBaseFichier: `Journal-Audit-SHA256-${CODE_FICHIER}`,
    orientation: ORIENTATION_JOURNAL,
    construireOptions: (orientation: Orientation) =>
      optionsShell(
        entete,
        {
          entetes: ['Horodatage UTC', 'Utilisateur', 'Action', 'Cible', 'Empreinte SHA-256'],
          lignes,
          alignements: ['left', 'left', 'left', 'left', 'left'],
        },
        orientation,
      ),
  };
}
