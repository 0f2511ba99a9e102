// The constants of the two A4 orientations and of the three table densities.
import type { Densite, Orientation, TypeDocument } from '../modele/types';

export interface MetriquesPage {
  orientation: Orientation;
  /** Width of the PDF's stripe and header rules, in points. */
  largeurUtilePt: number;
  /** PDF margin left, top and right, and the footer's side margins, in points. */
  margePt: number;
  /** Page margin of the print page, in millimetres. */
  margeCssMm: number;
  /** Most columns in a module's list document. */
  maxColonnes: number;
  /** Most field columns in a blank form. */
  maxChampsVierge: number;
  taillePolicePt: number;
}

const PORTRAIT: Readonly<MetriquesPage> = {
  orientation: 'portrait',
  largeurUtilePt: 539,
  margePt: 28,
  margeCssMm: 12,
  maxColonnes: 6,
  maxChampsVierge: 5,
  taillePolicePt: 9,
};

const PAYSAGE: Readonly<MetriquesPage> = {
  orientation: 'landscape',
  largeurUtilePt: 786,
  margePt: 28,
  margeCssMm: 10,
  maxColonnes: 9,
  maxChampsVierge: 8,
  taillePolicePt: 8.5,
};

/** Any orientation other than "landscape" counts as portrait. */
export function metriquesPourOrientation(orientation: unknown): MetriquesPage {
  return { ...(orientation === 'landscape' ? PAYSAGE : PORTRAIT) };
}

export function orientationRecommandee(type: TypeDocument | string): Orientation {
  return type === 'liste' || type === 'vierge' ? 'landscape' : 'portrait';
}

export function libelleOrientation(orientation: unknown): string {
  return orientation === 'landscape' ? 'Paysage (A4 horizontal)' : 'Portrait (A4 vertical)';
}

export const DENSITES: readonly Densite[] = ['compact', 'normal', 'confort'];

const PADDINGS_CSS: Readonly<Record<Densite, string>> = { compact: '6px 9px', normal: '10px 12px', confort: '14px 16px' };
const PADDINGS_PDF: Readonly<Record<Densite, { horizontal: number; vertical: number }>> = {
  compact: { horizontal: 3.5, vertical: 3 },
  normal: { horizontal: 5, vertical: 4.8 },
  confort: { horizontal: 7.5, vertical: 7.2 },
};

export function estDensite(valeur: unknown): valeur is Densite {
  return DENSITES.includes(valeur as Densite);
}

/** CSS padding of a density on the print page and in the viewer; unknown reads "normal". */
export function margesCelluleCss(densite: unknown): string {
  return PADDINGS_CSS[estDensite(densite) ? densite : 'normal'];
}

/** PDF cell padding of a density, in points; unknown reads "normal". */
export function margesCellulePdf(densite: unknown): { horizontal: number; vertical: number } {
  return { ...PADDINGS_PDF[estDensite(densite) ? densite : 'normal'] };
}
