// Draws the three publisher images (logo, signature, round stamp) as 8-bit RGBA PNG files,
// and writes them as data URLs into ../imagesEditeur.ts, the form the front-end imports.
// They are abstract drawings made for this program. Run: node generer-images.mjs
import { writeFileSync } from 'node:fs';
import { deflateSync } from 'node:zlib';

const TABLE_CRC = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(octets) {
  let c = 0xffffffff;
  for (const o of octets) c = TABLE_CRC[(c ^ o) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function bloc(type, donnees) {
  const entete = Buffer.alloc(8);
  entete.writeUInt32BE(donnees.length, 0);
  entete.write(type, 4, 'ascii');
  const fin = Buffer.alloc(4);
  fin.writeUInt32BE(crc32(Buffer.concat([entete.subarray(4), donnees])), 0);
  return Buffer.concat([entete, donnees, fin]);
}

function encoderPng(image) {
  const { largeur, hauteur, pixels } = image;
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(largeur, 0);
  ihdr.writeUInt32BE(hauteur, 4);
  ihdr.set([8, 6, 0, 0, 0], 8); // 8 bits, RGBA, deflate, no filter method choice, no interlace
  const lignes = Buffer.alloc((largeur * 4 + 1) * hauteur);
  for (let y = 0; y < hauteur; y++) {
    const debut = y * (largeur * 4 + 1);
    lignes[debut] = 0;
    for (let i = 0; i < largeur * 4; i++) {
      lignes[debut + 1 + i] = Math.round(Math.min(1, Math.max(0, pixels[y * largeur * 4 + i])) * 255);
    }
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    bloc('IHDR', ihdr),
    bloc('IDAT', deflateSync(lignes, { level: 9 })),
    bloc('IEND', Buffer.alloc(0)),
  ]);
}

function nouvelleImage(largeur, hauteur) {
  return { largeur, hauteur, pixels: new Float64Array(largeur * hauteur * 4) };
}

/** Paints a colour over every pixel, weighted by the coverage a signed distance gives. */
function peindre(image, distance, [r, g, b, a]) {
  const { largeur, hauteur, pixels } = image;
  for (let y = 0; y < hauteur; y++) {
    for (let x = 0; x < largeur; x++) {
      const couverture = Math.min(1, Math.max(0, 0.5 - distance(x + 0.5, y + 0.5))) * a;
      if (couverture <= 0) continue;
      const i = (y * largeur + x) * 4;
      const fond = pixels[i + 3];
      const alpha = couverture + fond * (1 - couverture);
      pixels[i] = (r * couverture + pixels[i] * fond * (1 - couverture)) / alpha;
      pixels[i + 1] = (g * couverture + pixels[i + 1] * fond * (1 - couverture)) / alpha;
      pixels[i + 2] = (b * couverture + pixels[i + 2] * fond * (1 - couverture)) / alpha;
      pixels[i + 3] = alpha;
    }
  }
}

const cercle = (cx, cy, rayon) => (x, y) => Math.hypot(x - cx, y - cy) - rayon;
const anneau = (cx, cy, rayon, epaisseur) => (x, y) => Math.abs(Math.hypot(x - cx, y - cy) - rayon) - epaisseur / 2;
const rectangleArrondi = (x0, y0, x1, y1, r) => (x, y) => {
  const qx = Math.abs(x - (x0 + x1) / 2) - ((x1 - x0) / 2 - r);
  const qy = Math.abs(y - (y0 + y1) / 2) - ((y1 - y0) / 2 - r);
  return Math.hypot(Math.max(qx, 0), Math.max(qy, 0)) + Math.min(Math.max(qx, qy), 0) - r;
};
const ellipse = (cx, cy, rx, ry, angle) => (x, y) => {
  const c = Math.cos(angle);
  const s = Math.sin(angle);
  const u = ((x - cx) * c + (y - cy) * s) / rx;
  const v = (-(x - cx) * s + (y - cy) * c) / ry;
  return (Math.hypot(u, v) - 1) * Math.min(rx, ry);
};
const trait = (points, epaisseur) => (x, y) => {
  let meilleure = Infinity;
  for (let k = 1; k < points.length; k++) {
    const [ax, ay] = points[k - 1];
    const [bx, by] = points[k];
    const dx = bx - ax;
    const dy = by - ay;
    const t = Math.max(0, Math.min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy || 1)));
    meilleure = Math.min(meilleure, Math.hypot(x - ax - t * dx, y - ay - t * dy));
  }
  return meilleure - epaisseur / 2;
};
const etoile = (cx, cy, rayon, branches) => (x, y) => {
  const angle = Math.atan2(y - cy, x - cx);
  const bord = rayon * (0.55 + 0.45 * Math.abs(Math.cos((angle * branches) / 2)));
  return Math.hypot(x - cx, y - cy) - bord;
};

const VERT = [0.13, 0.45, 0.2, 1];
const OCRE = [0.85, 0.6, 0.15, 1];
const ENCRE = [0.1, 0.16, 0.42, 1];
const BLEU_CACHET = [0.16, 0.27, 0.62, 0.88];

function logo() {
  const image = nouvelleImage(292, 147);
  peindre(image, rectangleArrondi(2, 2, 290, 145, 18), [0.98, 0.97, 0.92, 1]);
  peindre(image, (x, y) => Math.abs(rectangleArrondi(2, 2, 290, 145, 18)(x, y) + 3) - 2, VERT);
  peindre(image, cercle(72, 66, 30), OCRE);
  for (const [angle, decalage] of [[-0.9, -14], [0, 0], [0.9, 14]]) {
    peindre(image, ellipse(72 + decalage, 98, 9, 26, angle), VERT);
  }
  peindre(image, rectangleArrondi(30, 118, 114, 124, 3), VERT);
  for (const [y, longueur, couleur] of [[44, 150, VERT], [72, 120, VERT], [98, 90, OCRE]]) {
    peindre(image, rectangleArrondi(132, y, 132 + longueur, y + 14, 7), couleur);
  }
  return image;
}

function signature() {
  const image = nouvelleImage(460, 356);
  const points = [];
  for (let t = 0; t <= 1; t += 0.0025) {
    const x = 40 + 380 * t + 28 * Math.sin(t * Math.PI * 9);
    const y = 190 - 70 * Math.sin(t * Math.PI * 3) * Math.exp(-t) + 34 * Math.cos(t * Math.PI * 9 + 0.6);
    points.push([x, y]);
  }
  peindre(image, trait(points, 4), ENCRE);
  peindre(image, trait([[70, 282], [250, 268], [400, 276]], 3), ENCRE);
  return image;
}

function cachet() {
  const image = nouvelleImage(440, 442);
  const cx = 220;
  const cy = 221;
  peindre(image, anneau(cx, cy, 204, 10), BLEU_CACHET);
  peindre(image, anneau(cx, cy, 150, 5), BLEU_CACHET);
  for (let k = 0; k < 36; k++) {
    const angle = (k / 36) * Math.PI * 2;
    peindre(image, cercle(cx + 177 * Math.cos(angle), cy + 177 * Math.sin(angle), 6), BLEU_CACHET);
  }
  peindre(image, etoile(cx, cy, 70, 5), BLEU_CACHET);
  peindre(image, rectangleArrondi(cx - 110, cy + 88, cx + 110, cy + 100, 6), BLEU_CACHET);
  return image;
}

const dossier = new URL('./', import.meta.url);
const lignes = [
  '// Generated by images/generer-images.mjs together with the PNG files there; do not edit.',
  '',
];
for (const [constante, nom, dessin] of [
  ['logoEditeur', 'logo-editeur.png', logo],
  ['signatureResponsableEditeur', 'signature-responsable-editeur.png', signature],
  ['cachetEditeur', 'cachet-editeur.png', cachet],
]) {
  const png = encoderPng(dessin());
  writeFileSync(new URL(nom, dossier), png);
  lignes.push(`export const ${constante} =`, `  'data:image/png;base64,${png.toString('base64')}';`);
}
writeFileSync(new URL('../imagesEditeur.ts', dossier), `${lignes.join('\n')}\n`);
