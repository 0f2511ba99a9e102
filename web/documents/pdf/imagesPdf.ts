// The PDF engine draws PNG and JPEG only, while the settings also accept WebP logos,
// signatures and stamps. The page can decode WebP: such an image is redrawn as PNG
// before the definition reaches the engine, so no document goes out without it.
import type { DefinitionPdf } from '../modele/types';

/** Redraws one image data URL as a PNG data URL. */
export type ConvertisseurPng = (dataUrl: string) => Promise<string>;

const WEBP = /^data:image\/webp;base64,/;

function estObjetSimple(valeur: unknown): valeur is Record<string, unknown> {
  return typeof valeur === 'object' && valeur !== null && Object.getPrototypeOf(valeur) === Object.prototype;
}

function imagesWebp(noeud: unknown, trouvees: Set<string>): void {
  if (Array.isArray(noeud)) for (const enfant of noeud) imagesWebp(enfant, trouvees);
  else if (estObjetSimple(noeud)) {
    for (const [cle, valeur] of Object.entries(noeud)) {
      if (cle === 'image' && typeof valeur === 'string' && WEBP.test(valeur)) trouvees.add(valeur);
      else imagesWebp(valeur, trouvees);
    }
  }
}

function remplacer(noeud: unknown, png: ReadonlyMap<string, string>): unknown {
  if (Array.isArray(noeud)) return noeud.map((enfant) => remplacer(enfant, png));
  if (!estObjetSimple(noeud)) return noeud;
  const copie: Record<string, unknown> = {};
  for (const [cle, valeur] of Object.entries(noeud)) {
    copie[cle] = cle === 'image' && typeof valeur === 'string' ? (png.get(valeur) ?? valeur) : remplacer(valeur, png);
  }
  return copie;
}

/**
 * The definition with each WebP image replaced by its PNG, each distinct image converted
 * once; the definition itself when it holds none. A failed conversion rejects.
 */
export async function imagesPourMoteur(definition: DefinitionPdf, convertir: ConvertisseurPng): Promise<DefinitionPdf> {
  const trouvees = new Set<string>();
  imagesWebp(definition, trouvees);
  if (trouvees.size === 0) return definition;
  const png = new Map<string, string>();
  for (const url of trouvees) png.set(url, await convertir(url));
  return remplacer(definition, png) as DefinitionPdf;
}
