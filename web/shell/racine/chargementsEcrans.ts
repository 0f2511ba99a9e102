// Loads that opening a screen starts for the root's own lists. They land
// after the screen has switched; a failed read keeps the former list.
import type { ContexteRacine } from '../etat/contexteRacine';
import type { LecturesBaseLocale } from '../services/demarrage/lecturesBase';
import type { CleEcran } from '../etat/etatNavigation';

/** How many journal entries the journal screen shows, newest first. */
export const ENTREES_JOURNAL_AFFICHEES = 80;

export function chargerALOuverture(ecran: CleEcran, { mettreAJour }: ContexteRacine, base: LecturesBaseLocale): void {
  if (ecran === 'equipe') {
    base
      .comptes()
      .then((comptesLocaux) => mettreAJour({ comptesLocaux }))
      .catch(() => undefined);
  } else if (ecran === 'journal') {
    base
      .journalRecent(ENTREES_JOURNAL_AFFICHEES)
      .then((entreesJournal) => mettreAJour({ entreesJournal }))
      .catch(() => undefined);
  }
}
