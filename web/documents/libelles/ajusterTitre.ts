// Shrinks a screen title until it fits its box: first the size, then the letter
// spacing, then the size again down to the floor.

export interface OptionsAjustement {
  minPx?: number;
  maxPx?: number;
  minLetterSpacingEm?: number;
}

export interface AjustementTitre {
  taillePx: number;
  espacementEm: number;
}

const ESSAIS_MAX = 60;
const TOLERANCE_PX = 0.5;
const PLANCHER_PREMIER_PAS = 11.2;

const arrondi = (n: number, decimales: number) => Number(n.toFixed(decimales));

/**
 * The size and spacing that make the text fit, given the box's visible width and a
 * measure of the text's full width at a size and spacing. Pure: the page's layout is
 * reached only through `mesurer`.
 */
export function calculerAjustementTitre(
  largeurVisible: number,
  mesurer: (ajustement: AjustementTitre) => number,
  { minPx = 10, maxPx = 17, minLetterSpacingEm = -0.04 }: OptionsAjustement = {},
): AjustementTitre {
  const courant: AjustementTitre = { taillePx: maxPx, espacementEm: 0 };
  if (!(largeurVisible >= 40)) return courant;
  const plancher = Math.max(minPx, PLANCHER_PREMIER_PAS);
  for (let essai = 0; essai < ESSAIS_MAX; essai += 1) {
    if (mesurer(courant) - largeurVisible <= TOLERANCE_PX) break;
    if (courant.taillePx > plancher) courant.taillePx = Math.max(plancher, arrondi(courant.taillePx - 0.4, 2));
    else if (courant.espacementEm > minLetterSpacingEm) {
      courant.espacementEm = Math.max(minLetterSpacingEm, arrondi(courant.espacementEm - 0.005, 3));
    } else if (courant.taillePx > minPx) courant.taillePx = Math.max(minPx, arrondi(courant.taillePx - 0.3, 2));
    else break;
  }
  return courant;
}

function appliquer(element: HTMLElement, { taillePx, espacementEm }: AjustementTitre): void {
  element.style.fontSize = `${taillePx}px`;
  element.style.letterSpacing = espacementEm === 0 ? '' : `${espacementEm}em`;
}

/** Fits the element's text into its visible width, on the page as it is laid out now. */
export function ajusterTitre(element: HTMLElement | null | undefined, options: OptionsAjustement = {}): void {
  if (!element) return;
  appliquer(element, { taillePx: options.maxPx ?? 17, espacementEm: 0 });
  const resultat = calculerAjustementTitre(
    element.clientWidth,
    (ajustement) => {
      appliquer(element, ajustement);
      return element.scrollWidth;
    },
    options,
  );
  appliquer(element, resultat);
}
