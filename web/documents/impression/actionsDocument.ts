// What the screens call to get a document out: its PDF text, a saved PDF file, a
// printed page, a WhatsApp hand-off. Saving, printing and WhatsApp belong to the
// foundation; this decides what is handed to them.
import { numeroWhatsappSupport } from '../../foundation/configuration/editeur';
import { enregistrerFichier } from '../../foundation/hote/fichiers';
import { imprimerDocument } from '../../foundation/hote/impression';
import { partagerWhatsapp } from '../../foundation/hote/whatsapp';
import type { OptionsDocument, ResultatDocument } from '../modele/types';
import { rendrePdfBase64 } from '../moteurPdf';
import { construireDefinitionPdf } from '../pdf/definitionPdf';
import { construireHtmlImpression } from './htmlImpression';

/**
 * One run per request at a time: a call made while the same request is still running
 * (same `cle`) starts nothing and shares that run's result, so a second press gives no
 * second file or print; any other request runs at once and gets its own result.
 */
export function uneALaFois<A extends unknown[], R>(
  action: (...args: A) => Promise<R>,
  cle: (...args: A) => string = () => '',
): (...args: A) => Promise<R> {
  const enCours = new Map<string, Promise<R>>();
  return (...args: A) => {
    const nom = cle(...args);
    const courant = enCours.get(nom);
    if (courant) return courant;
    const lance = (async () => action(...args))();
    enCours.set(nom, lance);
    const liberer = () => {
      if (enCours.get(nom) === lance) enCours.delete(nom);
    };
    lance.then(liberer, liberer);
    return lance;
  };
}

/** Which document a request is about: the same options give the same text. */
export const cleDocument = (document: unknown): string => JSON.stringify(document);

export async function produirePdfBase64(options: OptionsDocument): Promise<ResultatDocument> {
  const definition = construireDefinitionPdf(options);
  const base64 = await rendrePdfBase64(definition);
  return { ok: true, base64, definition };
}

/** The file name with ".pdf" added unless it already ends so (lower case). */
export function nomFichierPdf(nom: string): string {
  return nom.endsWith('.pdf') ? nom : `${nom}.pdf`;
}

export const exporterPdf = uneALaFois(
  async (options: OptionsDocument, nomFichier: string, ouvrirApres: boolean = true): Promise<ResultatDocument> => {
    const definition = construireDefinitionPdf(options);
    const base64 = await rendrePdfBase64(definition);
    const resultat = await enregistrerFichier(nomFichierPdf(nomFichier), 'application/pdf', base64, ouvrirApres);
    return { ok: resultat.ok, chemin: resultat.chemin, message: resultat.message, definition };
  },
  // The file name carries the time of the press, so it does not tell two presses apart.
  (options, _nomFichier, ouvrirApres = true) => `${ouvrirApres ? 'ouvrir' : 'enregistrer'}:${cleDocument(options)}`,
);

export const imprimerOptionsDocument = uneALaFois(async (options: OptionsDocument): Promise<ResultatDocument> => {
  const orientation = options.orientation === 'landscape' ? 'landscape' : 'portrait';
  const avecOrientation: OptionsDocument = { ...options, orientation };
  const definition = construireDefinitionPdf(avecOrientation);
  const base64 = await rendrePdfBase64(definition);
  const html = construireHtmlImpression(avecOrientation);
  const resultat = await imprimerDocument(base64, html, avecOrientation.titre, orientation);
  return { ok: resultat.ok, message: resultat.message, definition };
}, cleDocument);

/** Opens WhatsApp with the text; nothing waits for it and its outcome is not used. */
export function envoyerSurWhatsapp(texte: string, numero: string = numeroWhatsappSupport): void {
  partagerWhatsapp(texte, numero).catch(() => undefined);
}
