// Test page: the host bridge's operations as a plain browser runs them.
import { enregistrerFichier, type ResultatFichier } from '../../../../web/foundation/hote/fichiers';
import { imprimerDocument, type ResultatImpression } from '../../../../web/foundation/hote/impression';

declare global {
  interface Window {
    enregistrerFichier: (nomFichier: string, typeMime: string, contenuBase64: string) => Promise<ResultatFichier>;
    imprimerDocument: (html: string) => Promise<ResultatImpression>;
    /** Set by any script that manages to run inside a printed page. */
    scriptDansImpression?: string;
  }
}

window.enregistrerFichier = (nomFichier, typeMime, contenuBase64) => enregistrerFichier(nomFichier, typeMime, contenuBase64);
window.imprimerDocument = (html) => imprimerDocument('', html, 'essai');
