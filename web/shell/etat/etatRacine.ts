// The page state that more than one screen uses, held by the root component
// for the life of the page. Screens read it and change it only through the
// root's operations. Its keys are grouped by the screen or concern that owns
// them, each group with its initial values beside it; a feature that needs a
// further shared item adds it to its group.
import type { Changement } from './etatPartage';
import { etatCadreInitial, type CadreAuMontage, type EtatCadre } from './etatCadre';
import { etatDocumentsInitial, type EtatDocuments } from './etatDocuments';
import { etatDonneesInitial, type EtatDonnees } from './etatDonnees';
import { etatEquipeInitial, type EtatEquipe } from './etatEquipe';
import { etatJournalInitial, type EtatJournal } from './etatJournal';
import { etatNavigationInitial, type EtatNavigation } from './etatNavigation';
import { etatParametresInitial, type EtatParametres } from './etatParametres';
import { etatSessionInitial, type EtatSession } from './etatSession';

export interface EtatRacine
  extends EtatSession,
    EtatDonnees,
    EtatEquipe,
    EtatJournal,
    EtatParametres,
    EtatDocuments,
    EtatNavigation,
    EtatCadre {}

/** The state at mount; the frame's theme, preferences and layout come from the caller. */
export function etatInitialRacine(cadre: CadreAuMontage): EtatRacine {
  return {
    ...etatSessionInitial(),
    ...etatDonneesInitial(),
    ...etatEquipeInitial(),
    ...etatJournalInitial(),
    ...etatParametresInitial(),
    ...etatDocumentsInitial(),
    ...etatNavigationInitial(),
    ...etatCadreInitial(cadre),
  };
}

/** A change of the root state: some keys, or a function of the current state giving them. */
export type ChangementRacine = Changement<EtatRacine>;
