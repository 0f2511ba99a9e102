// The viewer's arithmetic, apart from React: how the rows fall into pages and how
// large the sheet is drawn in the stage.
import type { Orientation } from '../modele/types';

export const ZOOM_MIN = 0.2;
export const ZOOM_MAX = 2;
export const PAS_ZOOM = 0.12;

export type ModeZoom = 'width' | 'page' | 'manual';

export interface TailleFeuille {
  largeur: number;
  hauteur: number;
}

export function tailleFeuilleNominale(orientation: Orientation): TailleFeuille {
  return orientation === 'landscape' ? { largeur: 1123, hauteur: 794 } : { largeur: 794, hauteur: 1123 };
}

export function lignesParPage(orientation: Orientation): number {
  return orientation === 'landscape' ? 12 : 18;
}

export interface DecoupagePages {
  nombrePages: number;
  /** Rows per page; every row on one page when the document is not paged. */
  parPage: number;
  pagine: boolean;
}

/** Sheets of pairs, sections or the official mode are one page however long they are. */
export function decouperPages(nombreLignes: number, orientation: Orientation, unePageSeule: boolean): DecoupagePages {
  const parPage = lignesParPage(orientation);
  if (unePageSeule || nombreLignes <= parPage) return { nombrePages: 1, parPage: Math.max(nombreLignes, 1), pagine: false };
  return { nombrePages: Math.ceil(nombreLignes / parPage), parPage, pagine: true };
}

/** The page shown: the index, limited to the last page. */
export function pageAffichee(index: number, nombrePages: number): number {
  return Math.max(0, Math.min(index, nombrePages - 1));
}

/** First and last-plus-one row index of a page. */
export function bornesPage(page: number, decoupage: DecoupagePages, nombreLignes: number): [number, number] {
  if (!decoupage.pagine) return [0, nombreLignes];
  const debut = page * decoupage.parPage;
  return [debut, Math.min(debut + decoupage.parPage, nombreLignes)];
}

const borner = (zoom: number) => Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, zoom));
const arrondir = (valeur: number, decimales: number) => Math.round(valeur * 10 ** decimales) / 10 ** decimales;

/** "+" (sens 1) or "−" (sens −1): a manual zoom one step away, kept within bounds. */
export function zoomPas(zoom: number, sens: 1 | -1): number {
  return borner(arrondir(zoom + sens * PAS_ZOOM, 3));
}

export interface Ajustement {
  zoom: number;
  cadre: TailleFeuille;
}

/**
 * The zoom a fit mode asks for in a stage of the given inner size, and the frame
 * that holds the scaled sheet. Fit modes never enlarge beyond 100 %.
 */
export function ajusterZoom(
  mode: ModeZoom,
  zoomActuel: number,
  scene: TailleFeuille,
  orientation: Orientation,
  hauteurContenu: number,
): Ajustement {
  const nominale = tailleFeuilleNominale(orientation);
  const largeur = nominale.largeur;
  const hauteur = Math.max(nominale.hauteur, hauteurContenu);
  const dispoLargeur = Math.max(240, scene.largeur - 20);
  const dispoHauteur = Math.max(240, scene.hauteur - 20);
  let zoom = borner(zoomActuel);
  if (mode !== 'manual') {
    const ajuste =
      mode === 'width'
        ? Math.min(1, dispoLargeur / largeur)
        : Math.min(1, dispoLargeur / largeur, dispoHauteur / hauteur);
    const cible = borner(arrondir(ajuste, 4));
    if (Math.abs(cible - zoom) > 0.004) zoom = cible;
  }
  return { zoom, cadre: { largeur: Math.ceil(largeur * zoom), hauteur: Math.ceil(hauteur * zoom) } };
}
