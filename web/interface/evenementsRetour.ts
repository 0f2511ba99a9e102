// The Back protocol's names: every on-screen Back button dispatches one window
// event; the root closes the innermost open layer and asks the inner layers that
// own their own state (A4 viewer, date calendar, module screen) through events
// of their own, found on the page by their classes.

export const EVENEMENT_RETOUR = 'talmor-back';
export const EVENEMENT_RETOUR_VISUALISEUR = 'talmor-back-viewer';
export const EVENEMENT_RETOUR_CALENDRIER = 'talmor-back-cal';
export const EVENEMENT_RETOUR_MODULE = 'talmor-back-module';

export const CLASSE_VISUALISEUR = 'talmor-doc-viewer-bg';
export const CLASSE_CALENDRIER = 'talmor-cal-popover';

/** What the on-screen Back buttons call. */
export function declencherRetour(): void {
  window.dispatchEvent(new Event(EVENEMENT_RETOUR));
}
