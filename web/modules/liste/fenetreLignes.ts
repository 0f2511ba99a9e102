// Which rows of a long list are drawn: those near the window's view, the others standing
// as two spacers of the same height, so the page scrolls as if every row were there.

/** Below this many rows every row is drawn. */
export const SEUIL_FENETRE = 100;
/** Rows drawn beyond each edge of the view, so a quick scroll shows no gap. */
export const MARGE_LIGNES = 20;

export interface PlageLignes {
  debut: number;
  fin: number;
}

/**
 * The rows [debut, fin[ to draw for a view, from where the list's body starts on the page,
 * the scroll position, the window's height and the height of one row.
 */
export function plageVisible(
  nombre: number,
  hautCorps: number,
  scrollY: number,
  hauteurFenetre: number,
  hauteurLigne: number,
): PlageLignes {
  if (nombre <= SEUIL_FENETRE) return { debut: 0, fin: nombre };
  const ligne = Math.max(1, hauteurLigne);
  const premiere = Math.floor((scrollY - hautCorps) / ligne) - MARGE_LIGNES;
  const derniere = Math.ceil((scrollY + hauteurFenetre - hautCorps) / ligne) + MARGE_LIGNES;
  const debut = Math.min(Math.max(0, premiere), nombre);
  return { debut, fin: Math.min(nombre, Math.max(debut, derniere)) };
}
