// A page-wide notice that module records changed in the store behind the open
// screens' back (a collaborator's write applied by the sharing cycle), so that
// an open list reads its table again without the user leaving it.
const EVENEMENT_FICHES_MODIFIEES = 'talmor-fiches-modifiees';

/** Tells the page that these module tables changed. */
export function signalerFichesModifiees(tables: readonly string[]): void {
  if (tables.length === 0 || typeof window === 'undefined') return;
  window.dispatchEvent(new CustomEvent<readonly string[]>(EVENEMENT_FICHES_MODIFIEES, { detail: [...tables] }));
}

/** Calls `surModification` with the changed tables at each notice; returns the unsubscription. */
export function ecouterFichesModifiees(surModification: (tables: readonly string[]) => void): () => void {
  if (typeof window === 'undefined') return () => undefined;
  const ecouteur = (evenement: Event) => surModification((evenement as CustomEvent<readonly string[]>).detail ?? []);
  window.addEventListener(EVENEMENT_FICHES_MODIFIEES, ecouteur);
  return () => window.removeEventListener(EVENEMENT_FICHES_MODIFIEES, ecouteur);
}
