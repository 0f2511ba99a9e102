// Draws the application's own icon and logos into web/public: the SVG favicon
// (also the logo under medias/logos), its PNG renderings at the favicon, touch
// and application sizes, the ICO that holds the 16, 32 and 48 pixel PNGs byte
// for byte, and the large logo. Rendering uses ImageMagick's `convert`.
// Run once after changing the drawing: node scripts/icones-application.mjs
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const publique = join(dirname(fileURLToPath(import.meta.url)), '..', 'web', 'public');

// A sprout rising from three furrows on a green tile, 64 by 64.
const dessin = `<rect x="2" y="2" width="60" height="60" rx="14" fill="#1f6f43" stroke="none"/>
  <path d="M10 50c9-4 35-4 44 0M14 56c8-3 28-3 36 0" fill="none" stroke="#e8a808" stroke-width="3" stroke-linecap="round"/>
  <path d="M32 46V24" fill="none" stroke="#f6f7f4" stroke-width="3.5" stroke-linecap="round"/>
  <path d="M32 30c-12 0-17-8-17-16 10 0 17 5 17 16z" fill="#9fd46b" stroke="none"/>
  <path d="M32 26c0-10 7-16 18-16 0 9-6 16-18 16z" fill="#c5ea8f" stroke="none"/>`;

const favicon = `<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  ${dessin}
</svg>
`;

// The same drawing on a 256 view box, drawn at 1,024 pixels, with the name under it.
const logoHdr = `<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="1024" viewBox="0 0 256 256">
  <rect width="256" height="256" rx="40" fill="#f6f7f4" stroke="none"/>
  <g transform="translate(64 28) scale(2)">
  ${dessin}
  </g>
  <text x="128" y="196" text-anchor="middle" font-family="DejaVu Sans, sans-serif" font-size="30" font-weight="700" fill="#1f6f43" stroke="none">TERRES VIVES</text>
  <text x="128" y="226" text-anchor="middle" font-family="DejaVu Sans, sans-serif" font-size="18" fill="#7a5a06" stroke="none">TALMOR</text>
</svg>
`;

function ecrire(nom, contenu) {
  const chemin = join(publique, nom);
  mkdirSync(dirname(chemin), { recursive: true });
  writeFileSync(chemin, contenu);
  return chemin;
}

// 8-bit RGBA PNG of an SVG (`largeur` pixels wide) at a square size, drawn at
// twice that size then reduced, without metadata that changes per run.
function rendre(svg, taille, nom, largeur = 64) {
  const cible = join(publique, nom);
  const densite = Math.max(96, Math.ceil((96 * 2 * taille) / largeur));
  execFileSync('convert', ['-background', 'none', '-density', String(densite), svg,
    '-resize', `${taille}x${taille}`, '-strip', '-define', 'png:exclude-chunks=date,time',
    `png32:${cible}`]);
  return readFileSync(cible);
}

// An ICO whose images are the PNG files themselves.
function ico(pngs) {
  const entete = Buffer.alloc(6);
  entete.writeUInt16LE(0, 0);
  entete.writeUInt16LE(1, 2);
  entete.writeUInt16LE(pngs.length, 4);
  let position = 6 + 16 * pngs.length;
  const entrees = pngs.map(({ taille, octets }) => {
    const entree = Buffer.alloc(16);
    entree.writeUInt8(taille % 256, 0);
    entree.writeUInt8(taille % 256, 1);
    entree.writeUInt16LE(1, 4); // colour planes
    entree.writeUInt16LE(32, 6); // bits per pixel
    entree.writeUInt32LE(octets.length, 8);
    entree.writeUInt32LE(position, 12);
    position += octets.length;
    return entree;
  });
  return Buffer.concat([entete, ...entrees, ...pngs.map((p) => p.octets)]);
}

const svgFavicon = ecrire('favicon.svg', favicon);
ecrire('medias/logos/favicon.svg', favicon);
const svgLogo = ecrire('medias/logos/logo-terres-vives-hdr.svg', logoHdr);
const favicons = [16, 32, 48].map((taille) => ({
  taille,
  octets: rendre(svgFavicon, taille, `favicon-${taille}x${taille}.png`),
}));
writeFileSync(join(publique, 'favicon.ico'), ico(favicons));
rendre(svgFavicon, 180, 'apple-touch-icon.png');
for (const taille of [192, 256, 512]) rendre(svgFavicon, taille, `icon-${taille}.png`);
rendre(svgLogo, 512, 'medias/logos/logo-terres-vives-512.png', 1024);
