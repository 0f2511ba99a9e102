// Test page: the document layer in a real browser, on the sample documents.
import { ficheVenteExemple, guideExemple, listeVentesExemple } from '../../../../web/documents/essais/exemplesDocuments';
import { construireHtmlImpression } from '../../../../web/documents/impression/htmlImpression';
import { exporterPdf, produirePdfBase64 } from '../../../../web/documents/impression/actionsDocument';
import type { OptionsDocument, Orientation } from '../../../../web/documents/modele/types';
import { rendrePdfBase64 } from '../../../../web/documents/moteurPdf';
import { construireDefinitionPdf } from '../../../../web/documents/pdf/definitionPdf';

export type NomExemple = 'liste' | 'liste-mot-long' | 'fiche' | 'guide';

declare global {
  interface Window {
    rendreExemple: (nom: NomExemple, orientation: Orientation, lignes?: number) => Promise<string>;
    htmlExemple: (nom: NomExemple, orientation: Orientation, lignes?: number) => string;
    rendreCasse: () => Promise<string>;
    exporterDeuxFois: () => Promise<string[]>;
  }
}

function exemple(nom: NomExemple, orientation: Orientation, lignes = 60): OptionsDocument {
  if (nom === 'liste') return listeVentesExemple(lignes, orientation);
  if (nom === 'liste-mot-long') {
    // A pasted reference without any space, far wider than its column.
    const liste = listeVentesExemple(lignes, orientation);
    liste.lignes[0][2] = `REF${'0123456789'.repeat(9)} n° 1`;
    return liste;
  }
  if (nom === 'fiche') return ficheVenteExemple(orientation);
  return { ...guideExemple(), orientation };
}

window.rendreExemple = async (nom, orientation, lignes) => (await produirePdfBase64(exemple(nom, orientation, lignes))).base64 ?? '';
window.htmlExemple = (nom, orientation, lignes) => construireHtmlImpression(exemple(nom, orientation, lignes));

/** An image the engine cannot decode: its error must come back, not hang. */
window.rendreCasse = async () => {
  const definition = construireDefinitionPdf(ficheVenteExemple());
  (definition.content as unknown[]).push({ image: 'data:image/png;base64,AAAA' });
  try {
    await rendrePdfBase64(definition);
    return 'aucune erreur';
  } catch (erreur) {
    return String(erreur);
  }
};

/** Two presses on "Enregistrer PDF" before the first is done. */
window.exporterDeuxFois = async () => {
  const resultats = await Promise.all([exporterPdf(ficheVenteExemple(), 'fiche-a'), exporterPdf(ficheVenteExemple(), 'fiche-b')]);
  return resultats.map((r) => r.message ?? '');
};
