// Opening the shell's documents: each operation takes its data from the root's
// state (or the store) at the moment of the request, then either opens the viewer
// on it or hands it straight to the printer.
import { imprimerOptionsDocument, uneALaFois } from '../../documents';
import { dateDuJour } from '../../foundation/dates/dates';
import { lireTablesFiches } from '../../foundation/store/lectureFiches';
import type { EtatPartage } from '../etat/etatPartage';
import type { EtatRacine } from '../etat/etatRacine';
import { identifiantCourtAppareil } from '../tableau/identifiantAppareil';
import { demandeEquipe } from './documentEquipe';
import { demandeJournal } from './documentJournal';
import { demandeSynthese, type TablesSynthese } from './documentSynthese';
import type { DemandeDocumentApplication } from '../etat/etatDocuments';

export type EtatDocumentsRacine = Pick<
  EtatRacine,
  | 'demandeDocument'
  | 'statutDocument'
  | 'structureCourante'
  | 'modeCollaborateur'
  | 'tablesRecues'
  | 'entreesJournal'
  | 'resultatVerificationJournal'
  | 'comptesLocaux'
  | 'etatServeurWifi'
>;

type Racine = EtatPartage<EtatDocumentsRacine>;

function ouvrir(racine: Racine, demande: DemandeDocumentApplication): void {
  racine.mettreAJour({ statutDocument: '', demandeDocument: demande });
}

/** Direct printing shows nothing of its outcome, a failure included. */
function imprimerDirectement(demande: DemandeDocumentApplication): void {
  imprimerOptionsDocument(demande.construireOptions(demande.orientation)).catch(() => undefined);
}

/**
 * The dashboard's report. A second press while the tables are read opens nothing
 * more; a store that cannot be read opens no document.
 */
export function creerOuvertureSynthese(racine: Racine, lireTables: () => Promise<TablesSynthese> = lireTablesFiches) {
  return uneALaFois(async (): Promise<void> => {
    const etat = racine.lireEtat();
    let tables: TablesSynthese;
    try {
      tables = etat.modeCollaborateur ? etat.tablesRecues : await lireTables();
    } catch {
      return;
    }
    const appareil = etat.modeCollaborateur ? 'Équipe Wi-Fi' : (identifiantCourtAppareil() ?? 'Local');
    ouvrir(racine, demandeSynthese({ tables, structure: etat.structureCourante, appareil, dateDocument: dateDuJour() }));
  });
}

export function ouvrirDocumentJournal(racine: Racine, impressionDirecte = false): void {
  const etat = racine.lireEtat();
  const demande = demandeJournal({
    entrees: etat.entreesJournal,
    resultatVerification: etat.resultatVerificationJournal,
    structure: etat.structureCourante,
    dateDocument: dateDuJour(),
  });
  if (impressionDirecte) imprimerDirectement(demande);
  else ouvrir(racine, demande);
}

export function ouvrirDocumentEquipe(racine: Racine, impressionDirecte = false): void {
  const etat = racine.lireEtat();
  const demande = demandeEquipe({
    comptes: etat.comptesLocaux,
    serveur: etat.etatServeurWifi,
    structure: etat.structureCourante,
    dateDocument: dateDuJour(),
  });
  if (impressionDirecte) imprimerDirectement(demande);
  else ouvrir(racine, demande);
}

/** The three openings as the root hands them to the screens. */
export function operationsDocumentsShell(racine: Racine) {
  const ouvrirSynthese = creerOuvertureSynthese(racine);
  return {
    ouvrirRapportSynthese: () => void ouvrirSynthese(),
    ouvrirDocumentJournal: (impressionDirecte = false) => ouvrirDocumentJournal(racine, impressionDirecte),
    ouvrirDocumentEquipe: (impressionDirecte = false) => ouvrirDocumentEquipe(racine, impressionDirecte),
  };
}
