// The root's inactivity watch: activity listeners, the 15-second tick and the
// visibility rule, set up and torn down in one effect.
import { useEffect, useRef, type MutableRefObject } from 'react';
import { inactiviteExpiree, intervalleInactiviteMs, retourExpire, type CauseExpiration } from './inactivite';

export interface SurveillanceInactivite {
  /** A user is signed in and the page is not locked. */
  actif: boolean;
  collaborateur: boolean;
  /**
   * Changes when the watch must start afresh (another account, the lock, the mode,
   * the session token); a new copy of the same account keeps the same key.
   */
  cleSession: string;
  /** Epoch milliseconds of the last pointer or key press; the root also sets it at sign-in. */
  derniereActivite: MutableRefObject<number>;
  /** Epoch milliseconds since the page was hidden, or null. */
  masqueDepuis: MutableRefObject<number | null>;
  onExpiration: (cause: CauseExpiration) => void;
}

export function useSurveillanceInactivite({
  actif,
  collaborateur,
  cleSession,
  derniereActivite,
  masqueDepuis,
  onExpiration,
}: SurveillanceInactivite): void {
  // The latest callback, read at expiry, so a new closure does not restart the tick.
  const expirer = useRef(onExpiration);
  expirer.current = onExpiration;

  useEffect(() => {
    if (!actif) return undefined;
    const activite = () => {
      derniereActivite.current = Date.now();
    };
    const tic = () => {
      if (inactiviteExpiree(derniereActivite.current, Date.now(), collaborateur)) expirer.current('inactivite');
    };
    const visibilite = () => {
      if (document.visibilityState === 'hidden') {
        masqueDepuis.current = Date.now();
        return;
      }
      const expire = retourExpire(masqueDepuis.current, Date.now(), collaborateur);
      masqueDepuis.current = null;
      if (expire) expirer.current('arriere_plan');
    };
    window.addEventListener('pointerdown', activite);
    window.addEventListener('keydown', activite);
    document.addEventListener('visibilitychange', visibilite);
    const minuterie = window.setInterval(tic, intervalleInactiviteMs);
    return () => {
      window.clearInterval(minuterie);
      window.removeEventListener('pointerdown', activite);
      window.removeEventListener('keydown', activite);
      document.removeEventListener('visibilitychange', visibilite);
    };
  }, [actif, collaborateur, cleSession, derniereActivite, masqueDepuis]);
}
