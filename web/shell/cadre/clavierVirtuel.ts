// The on-screen keyboard class of the document element: on phone widths, a
// focused text entry or a visual viewport well shorter than the window means
// the keyboard is up, and the stylesheet then hides the bottom bars.

export const CLASSE_CLAVIER = 'talmor-kb-open';
const TYPES_SANS_CLAVIER = new Set(['checkbox', 'range', 'file']);

export function estSaisieTexte(element: Element | null | undefined): boolean {
  if (!element) return false;
  const balise = element.tagName;
  if (balise !== 'INPUT' && balise !== 'TEXTAREA' && balise !== 'SELECT') return false;
  const type = (element.getAttribute('type') ?? '').toLowerCase();
  return !TYPES_SANS_CLAVIER.has(type);
}

export function evaluerClavierVirtuel(element?: Element | null): void {
  const racine = document.documentElement;
  if (window.innerWidth >= 640) {
    racine.classList.remove(CLASSE_CLAVIER);
    return;
  }
  const vue = window.visualViewport;
  const ouvert =
    (vue !== null && vue !== undefined && vue.height < 0.78 * window.innerHeight) ||
    estSaisieTexte(document.activeElement) ||
    estSaisieTexte(element);
  racine.classList.toggle(CLASSE_CLAVIER, ouvert);
}

/** Follows focus and viewport changes; returns the teardown. */
export function detecterClavierVirtuel(): () => void {
  let attente: ReturnType<typeof setTimeout> | undefined;
  const annuler = () => {
    if (attente !== undefined) clearTimeout(attente);
    attente = undefined;
  };
  const surRedimension = () => evaluerClavierVirtuel();
  const surFocusEntrant = (evenement: FocusEvent) => {
    annuler();
    evaluerClavierVirtuel(evenement.target instanceof Element ? evenement.target : null);
  };
  const surFocusSortant = () => {
    annuler();
    attente = setTimeout(() => {
      attente = undefined;
      evaluerClavierVirtuel();
    }, 40);
  };
  window.visualViewport?.addEventListener('resize', surRedimension);
  window.addEventListener('resize', surRedimension);
  window.addEventListener('focusin', surFocusEntrant);
  window.addEventListener('focusout', surFocusSortant);
  return () => {
    annuler();
    window.visualViewport?.removeEventListener('resize', surRedimension);
    window.removeEventListener('resize', surRedimension);
    window.removeEventListener('focusin', surFocusEntrant);
    window.removeEventListener('focusout', surFocusSortant);
    document.documentElement.classList.remove(CLASSE_CLAVIER);
  };
}
