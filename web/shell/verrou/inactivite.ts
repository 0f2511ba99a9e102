// When an unattended page expires: the owner's computer locks after 15 minutes,
// a collaborator's LAN session ends after 5.
import { delaiSessionWifiMs } from '../../foundation/roles/droits';
import { delaiVerrouillageMs, verrouillageDu } from '../../foundation/secrets/hachage';

/** How often the page looks at the idle time. */
export const intervalleInactiviteMs = 15_000;

/** Why the page expired: no activity, or back from the background. */
export type CauseExpiration = 'inactivite' | 'arriere_plan';

export function limiteInactivite(collaborateur: boolean): number {
  return collaborateur ? delaiSessionWifiMs : delaiVerrouillageMs;
}

/** At a tick: idle for the whole limit or longer. */
export function inactiviteExpiree(derniereActivite: number, maintenant: number, collaborateur: boolean): boolean {
  return maintenant - derniereActivite >= limiteInactivite(collaborateur);
}

/** Back to visible: hidden for the whole limit or longer. */
export function retourExpire(masqueDepuis: number | null, maintenant: number, collaborateur: boolean): boolean {
  if (masqueDepuis === null) return false;
  return collaborateur ? maintenant - masqueDepuis >= delaiSessionWifiMs : verrouillageDu(masqueDepuis, maintenant);
}

/** The sentence the lock or join screen shows after an expiry. */
export function messageExpiration(cause: CauseExpiration, collaborateur: boolean): string {
  if (collaborateur) {
    return cause === 'inactivite'
      ? "Session Wi-Fi expirée après 5 minutes d'inactivité."
      : "Session Wi-Fi fermée après 5 minutes d'inactivité.";
  }
  return cause === 'inactivite'
    ? "Verrouillage automatique après 15 minutes d'inactivité."
    : 'Verrouillage automatique après 15 minutes en arrière-plan.';
}
