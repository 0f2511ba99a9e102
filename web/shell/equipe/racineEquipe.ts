// What the team screen's operations read and change of the root: its state,
// and the sharing cycle they hand their changes to.
import type { EtatEquipe } from '../etat/etatEquipe';
import type { EtatPartage } from '../etat/etatPartage';
import type { EtatRacine } from '../etat/etatRacine';

export type EtatEquipeRacine = Omit<EtatEquipe, 'paquetSyncEnCours'> &
  Pick<EtatRacine, 'etatServeurWifi' | 'comptesLocaux' | 'invitationsEquipe' | 'utilisateurCourant' | 'structureCourante'>;

export interface RacineEquipe extends EtatPartage<EtatEquipeRacine> {
  /** One sharing cycle (or one more after the running one). */
  synchroniserPosteMaitre?: () => Promise<void> | void;
  /** Runs work that must not interleave with a sharing cycle. */
  horsCyclePartage?: <T>(travail: () => Promise<T>) => Promise<T>;
}
