// Saving and printing a certificate or the diploma; one run per request at a time, like
// every document action, so a second press while the PDF is made gives no second file.
import { enregistrerFichier } from '../../foundation/hote/fichiers';
import { imprimerDocument } from '../../foundation/hote/impression';
import { cleDocument, uneALaFois } from '../impression/actionsDocument';
import type { ResultatDocument } from '../modele/types';
import { rendrePdfBase64 } from '../moteurPdf';
import { definitionTitreOfficiel } from './definitionTitre';
import { construireHtmlTitre } from './htmlTitre';
import { nomFichierTitre, orientationTitre, titreTitreOfficiel, type DemandeTitreOfficiel } from './textesTitre';

export const exporterTitreOfficiel = uneALaFois(async (demande: DemandeTitreOfficiel): Promise<ResultatDocument> => {
  const definition = definitionTitreOfficiel(demande);
  const base64 = await rendrePdfBase64(definition);
  const resultat = await enregistrerFichier(nomFichierTitre(demande), 'application/pdf', base64, demande.ouvrirExterne !== false);
  return { ok: resultat.ok, chemin: resultat.chemin, message: resultat.message, definition };
}, cleDocument);

export const imprimerTitreOfficiel = uneALaFois(async (demande: DemandeTitreOfficiel): Promise<ResultatDocument> => {
  const orientation = orientationTitre(demande);
  const avecOrientation = { ...demande, orientation };
  const definition = definitionTitreOfficiel(avecOrientation);
  const base64 = await rendrePdfBase64(definition);
  const resultat = await imprimerDocument(base64, construireHtmlTitre(avecOrientation), titreTitreOfficiel(demande), orientation);
  return { ok: resultat.ok, message: resultat.message, definition };
}, cleDocument);
