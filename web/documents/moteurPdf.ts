import { base64VersOctets } from '../foundation/hote/base64';
import type { DefinitionPdf } from './modele/types';
import { completerPolice } from './pdf/glyphesManquants';
import { imagesPourMoteur } from './pdf/imagesPdf';

// The PDF engine and its Roboto fonts are heavy: they are loaded on the first
// PDF output only, as two chunks of their own, and kept for every later PDF.

/** File name to content: base64 text as the engine ships it, or bytes. */
type MagasinPolices = Record<string, string | Uint8Array>;

interface DocumentPdf {
  getBase64(rappel: (base64: string) => void): void;
}

export interface MoteurPdf {
  vfs?: MagasinPolices;
  fonts?: Record<string, Record<string, string>>;
  addVirtualFileSystem?: (vfs: MagasinPolices) => void;
  setFonts?: (fonts: Record<string, Record<string, string>>) => void;
  createPdf(definition: DefinitionPdf): DocumentPdf;
}

const REGULIER = 'Roboto-Regular.ttf';
const FACES = { normal: REGULIER, bold: 'Roboto-Medium.ttf', italics: 'Roboto-Italic.ttf', bolditalics: 'Roboto-MediumItalic.ttf' };

let moteurCharge: MoteurPdf | null = null;

function estObjet(valeur: unknown): valeur is Record<string, unknown> {
  return typeof valeur === 'object' && valeur !== null;
}

/** The font store is the module itself when it holds the regular face, else its nested store. */
export function trouverMagasin(module: unknown): MagasinPolices {
  if (!estObjet(module)) return {};
  if (typeof module[REGULIER] === 'string') return module as Record<string, string>;
  const imbrique = estObjet(module.pdfMake) ? module.pdfMake.vfs : module.vfs;
  return estObjet(imbrique) ? (imbrique as MagasinPolices) : {};
}

/**
 * Each TrueType face with the characters it lacks mapped to a stand-in glyph. The
 * faces are kept as bytes, which the engine's file system takes as they are: they are
 * decoded once here instead of at every PDF.
 */
export function completerMagasin(magasin: MagasinPolices): MagasinPolices {
  const complete: MagasinPolices = {};
  for (const [nom, contenu] of Object.entries(magasin)) {
    const estPolice = nom.endsWith('.ttf') && typeof contenu === 'string';
    complete[nom] = estPolice ? completerPolice(base64VersOctets(contenu)) : contenu;
  }
  return complete;
}

/** The Roboto family; a face missing from the store is drawn with the regular one. */
export function famillePolices(magasin: MagasinPolices): Record<string, string> {
  const famille: Record<string, string> = {};
  for (const [face, fichier] of Object.entries(FACES)) famille[face] = fichier in magasin ? fichier : REGULIER;
  return famille;
}

function parDefaut<T>(module: T): T {
  const avecDefaut = module as T & { default?: T };
  return avecDefaut.default ?? module;
}

export const MOTEUR_PDF_INJOIGNABLE = "le moteur PDF n'a pas pu être chargé ; réessayez une fois la connexion rétablie";

// The browser's own reason for a failed fetch is in English and names a file:
// the user is told what could not be loaded instead.
const importerMoteur = () =>
  Promise.all([import('pdfmake/build/pdfmake'), import('pdfmake/build/vfs_fonts')]).catch(() => {
    throw new Error(MOTEUR_PDF_INJOIGNABLE);
  });

/**
 * Fetches the engine and its fonts ahead, without preparing them, for a page whose
 * files come over a network that may be gone when the first PDF is asked for.
 */
export async function prechargerMoteurPdf(): Promise<void> {
  await importerMoteur();
}

export async function chargerMoteurPdf(): Promise<MoteurPdf> {
  if (moteurCharge) return moteurCharge;
  const [moteur, fichiers] = await importerMoteur();
  const pdfMake = parDefaut(moteur) as unknown as MoteurPdf;
  const magasin = completerMagasin(trouverMagasin(parDefaut(fichiers)));
  pdfMake.addVirtualFileSystem?.(magasin);
  pdfMake.vfs = magasin;
  const polices = { Roboto: famillePolices(magasin) };
  // The engine reads its fonts from what setFonts declared, else from its global object.
  pdfMake.setFonts?.(polices);
  pdfMake.fonts = polices;
  moteurCharge = pdfMake;
  return pdfMake;
}

const IMAGE_NON_CONVERTIE =
  "Une image WebP des paramètres (logo, signature ou cachet) n'a pas pu être préparée pour le PDF : enregistrez-la en PNG ou en JPEG.";

/** Redraws an image the page can decode as a PNG data URL, on a canvas of its own size. */
export async function convertirEnPng(dataUrl: string): Promise<string> {
  try {
    const image = new Image();
    image.src = dataUrl;
    await image.decode();
    const toile = document.createElement('canvas');
    toile.width = image.naturalWidth;
    toile.height = image.naturalHeight;
    const contexte = toile.getContext('2d');
    if (!contexte) throw new Error('toile indisponible');
    contexte.drawImage(image, 0, 0);
    return toile.toDataURL('image/png');
  } catch {
    throw new Error(IMAGE_NON_CONVERTIE);
  }
}

// The engine's own file, in the build (its chunk is named after it) as in development.
const FICHIER_MOTEUR = /pdfmake/i;

/**
 * Whether a rejection was raised by the engine: it throws its own errors as plain texts
 * ("Invalid image: …"), and those of the libraries bundled in it as errors whose stack
 * passes through its file. An error raised anywhere else is not the engine's.
 */
export function vientDuMoteur(raison: unknown): boolean {
  if (typeof raison === 'string') return true;
  const pile = estObjet(raison) ? raison.stack : undefined;
  return typeof pile === 'string' && FICHIER_MOTEUR.test(pile);
}

/**
 * The PDF file of a definition, as base64 text; an engine error rejects. The engine
 * lays the document out inside a promise of its own and lets its errors escape as
 * unhandled rejections: while a rendering is pending such a rejection, when it comes
 * from the engine, fails it instead of leaving the caller waiting for ever. Any other
 * rejection of the page is left to whoever handles it.
 */
export async function rendrePdfBase64(definition: DefinitionPdf): Promise<string> {
  const moteur = await chargerMoteurPdf();
  const pourMoteur = await imagesPourMoteur(definition, convertirEnPng);
  return new Promise<string>((resoudre, rejeter) => {
    const fenetre = typeof window === 'undefined' ? null : window;
    const surRejet = (evenement: PromiseRejectionEvent) => {
      if (!vientDuMoteur(evenement.reason)) return;
      evenement.preventDefault();
      terminer();
      rejeter(evenement.reason);
    };
    const terminer = () => fenetre?.removeEventListener('unhandledrejection', surRejet);
    fenetre?.addEventListener('unhandledrejection', surRejet);
    try {
      moteur.createPdf(pourMoteur).getBase64((base64) => {
        terminer();
        resoudre(base64);
      });
    } catch (erreur) {
      terminer();
      rejeter(erreur);
    }
  });
}
