// The phone-layout test shared by every screen: a narrow window, or a short
// coarse-pointer window (a phone held sideways). The foundation holds the test.
import { estTelephone } from '../../foundation/preferences/affichage';

export const CLASSE_TELEPHONE = 'talmor-apk-phone';

export function detecterMiseEnPageTelephone(): boolean {
  return estTelephone();
}

/** Runs the test and mirrors it as a class of the document's root element. */
export function appliquerClasseTelephone(): boolean {
  const telephone = detecterMiseEnPageTelephone();
  if (typeof document !== 'undefined') document.documentElement.classList.toggle(CLASSE_TELEPHONE, telephone);
  return telephone;
}
