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
 * One run at a time: a call made while the previous one is still running starts
 * nothing and gets the running call's result, so a second press gives no second
 * file or print.
 */
export function uneALaFois<A extends unknown[], R>(action: (...args: A) => Promise<R>): (...args: A) => Promise<R> {
  let enCours: Promise<R> | null = null;
  return (...args: A) => {
    if (enCours) return enCours;
    const lance = (async () => action(...args))();
    enCours = lance;
    const liberer = () => {
      if (enCours === lance) enCours = null;
    };
    lance.then(liberer, liberer);
    return lance;
  };
}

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
);

export const imprimerOptionsDocument = uneALaFois(async (options: OptionsDocument): Promise<ResultatDocument> => {
  const orientation = options.orientation === 'landscape' ? 'landscape' : 'portrait';
  const avecOrientation: OptionsDocument = { ...options, orientation };
  const definition = construireDefinitionPdf(avecOrientation);
  const base64 = await rendrePdfBase64(definition);
  const html = construireHtmlImpression(avecOrientation);
  const resultat = await imprimerDocument(base64, html, avecOrientation.titre, orientation);
  return { ok: resultat.ok, message: resultat.message, definition };
});

/** Opens WhatsApp with the text; nothing waits for it and its outcome is not used. */
export function envoyerSurWhatsapp(texte: string, numero: string = numeroWhatsappSupport): void {
  partagerWhatsapp(texte, numero).catch(() => undefined);
}
