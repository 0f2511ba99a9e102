// Benchmark page: a long list document to PDF through the document layer, beside
// the same cells as a bare table of the PDF engine, and the print page's build.
import { listeVentesExemple } from '../../web/documents/essais/exemplesDocuments';
import { moduleVentes } from '../../web/foundation/modules/ventes';
import { construireHtmlImpression } from '../../web/documents/impression/htmlImpression';
import { produirePdfBase64 } from '../../web/documents/impression/actionsDocument';
import { chargerMoteurPdf, rendrePdfBase64 } from '../../web/documents/moteurPdf';

export interface MesuresDocuments {
  chargementMs: number;
  documentMs: number[];
  tableauNuMs: number[];
  octetsDocument: number;
  pagesDocument: number;
  octetsTableauNu: number;
  htmlMs: number[];
}

declare global {
  interface Window {
    mesurerDocuments: (nombre: number, tours: number) => Promise<MesuresDocuments>;
    htmlListe: (nombre: number) => string;
  }
}

// The sales list document as the module screen builds it: the module's list columns.
const liste = (nombre: number) => listeVentesExemple(nombre, 'landscape', moduleVentes.colonnes);

window.htmlListe = (nombre) => construireHtmlImpression(liste(nombre));

window.mesurerDocuments = async (nombre, tours) => {
  const debutChargement = performance.now();
  await chargerMoteurPdf();
  const chargementMs = performance.now() - debutChargement;
  const options = liste(nombre);
  // One unmeasured round on a short list, so the figures are those of a warm page.
  const court = liste(Math.min(nombre, 200));
  await produirePdfBase64(court);
  await rendrePdfBase64({ content: [{ table: { headerRows: 1, body: [court.entetes, ...court.lignes] } }] });
  const mesures: MesuresDocuments = {
    chargementMs,
    documentMs: [],
    tableauNuMs: [],
    octetsDocument: 0,
    pagesDocument: 0,
    octetsTableauNu: 0,
    htmlMs: [],
  };
  for (let tour = 0; tour < tours; tour += 1) {
    let debut = performance.now();
    const document = await produirePdfBase64(options);
    mesures.documentMs.push(performance.now() - debut);
    mesures.octetsDocument = document.base64?.length ?? 0;
    mesures.pagesDocument = (atob(document.base64 ?? '').match(/\/Type \/Page[^s]/g) ?? []).length;

    debut = performance.now();
    const nu = await rendrePdfBase64({
      pageSize: 'A4',
      pageOrientation: 'landscape',
      content: [{ table: { headerRows: 1, widths: options.entetes.map(() => '*'), body: [options.entetes, ...options.lignes, options.ligneTotaux] } }],
    });
    mesures.tableauNuMs.push(performance.now() - debut);
    mesures.octetsTableauNu = nu.length;

    debut = performance.now();
    construireHtmlImpression(options);
    mesures.htmlMs.push(performance.now() - debut);
  }
  return mesures;
};
