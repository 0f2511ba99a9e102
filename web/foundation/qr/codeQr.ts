import { choisirVersionQr, encoderDonneesQr } from './donnees';
import { construireMatriceQr } from './matrice';

const ZONE_CALME = 4;
const CLAIR = '#FFFFFF';
const SOMBRE = '#111318';

/** A QR code of the text as an SVG data URL that an image element shows directly. */
export function codeQrSvg(texte: string, taillePx = 220): string {
  const octets = new TextEncoder().encode(texte);
  const version = choisirVersionQr(octets.length);
  const matrice = construireMatriceQr(encoderDonneesQr(octets, version), version);
  const cote = version.taille + 2 * ZONE_CALME;

  let trace = '';
  matrice.forEach((rangee, ligne) => {
    rangee.forEach((sombre, colonne) => {
      if (sombre) trace += `M${colonne + ZONE_CALME},${ligne + ZONE_CALME}h1v1h-1z`;
    });
  });

  const svg =
    `<svg xmlns="http://www.w3.org/2000/svg" width="${taillePx}" height="${taillePx}" viewBox="0 0 ${cote} ${cote}">` +
    `<rect width="100%" height="100%" fill="${CLAIR}"/>` +
    `<path d="${trace}" fill="${SOMBRE}"/>` +
    '</svg>';
  return `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
}
