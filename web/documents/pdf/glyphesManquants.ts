// Roboto has no glyph for the narrow no-break space (U+202F) that groups every
// number other than money: the PDF would show a box and lose the character. This
// adds it to a font's character map, drawn with the thin space's glyph, so the
// documents keep their texts and their Roboto faces unchanged.

/** Character missing from the font, and the character whose glyph stands for it. */
export const SUBSTITUTS: ReadonlyArray<readonly [number, number]> = [[0x202f, 0x2009]];

interface Table {
  tag: string;
  offset: number;
  longueur: number;
}

function lireTables(vue: DataView): Table[] {
  const nombre = vue.getUint16(4);
  return Array.from({ length: nombre }, (_, i) => {
    const entree = 12 + 16 * i;
    const tag = String.fromCharCode(vue.getUint8(entree), vue.getUint8(entree + 1), vue.getUint8(entree + 2), vue.getUint8(entree + 3));
    return { tag, offset: vue.getUint32(entree + 8), longueur: vue.getUint32(entree + 12) };
  });
}

/** The code point to glyph map of a format 4 (BMP) or format 12 subtable. */
function lireCorrespondances(vue: DataView, debut: number): Map<number, number> | null {
  const format = vue.getUint16(debut);
  const carte = new Map<number, number>();
  if (format === 4) {
    const segments = vue.getUint16(debut + 6) / 2;
    const fins = debut + 14;
    const departs = fins + 2 * segments + 2;
    const deltas = departs + 2 * segments;
    const decalages = deltas + 2 * segments;
    for (let s = 0; s < segments; s += 1) {
      const fin = vue.getUint16(fins + 2 * s);
      const depart = vue.getUint16(departs + 2 * s);
      const delta = vue.getInt16(deltas + 2 * s);
      const decalage = vue.getUint16(decalages + 2 * s);
      for (let c = depart; c <= fin && c !== 0xffff; c += 1) {
        let glyphe: number;
        if (decalage === 0) glyphe = (c + delta) & 0xffff;
        else {
          const position = decalages + 2 * s + decalage + 2 * (c - depart);
          const brut = vue.getUint16(position);
          glyphe = brut === 0 ? 0 : (brut + delta) & 0xffff;
        }
        if (glyphe !== 0) carte.set(c, glyphe);
      }
    }
    return carte;
  }
  if (format === 12) {
    const groupes = vue.getUint32(debut + 12);
    for (let g = 0; g < groupes; g += 1) {
      const entree = debut + 16 + 12 * g;
      const depart = vue.getUint32(entree);
      const fin = vue.getUint32(entree + 4);
      const premier = vue.getUint32(entree + 8);
      for (let c = depart; c <= fin; c += 1) carte.set(c, premier + c - depart);
    }
    return carte;
  }
  return null;
}

/** The Unicode map of the font: the (3,10) subtable, else (3,1), else (0,x). */
function lireCmap(vue: DataView, cmap: Table): Map<number, number> | null {
  const nombre = vue.getUint16(cmap.offset + 2);
  const sousTables = Array.from({ length: nombre }, (_, i) => {
    const entree = cmap.offset + 4 + 8 * i;
    return { plateforme: vue.getUint16(entree), codage: vue.getUint16(entree + 2), offset: vue.getUint32(entree + 4) };
  });
  const rang = (t: { plateforme: number; codage: number }) =>
    t.plateforme === 3 && t.codage === 10 ? 0 : t.plateforme === 3 && t.codage === 1 ? 1 : t.plateforme === 0 ? 2 : 9;
  const choisie = sousTables.filter((t) => rang(t) < 9).sort((a, b) => rang(a) - rang(b))[0];
  return choisie ? lireCorrespondances(vue, cmap.offset + choisie.offset) : null;
}

/** A cmap table holding one Windows Unicode full-repertoire subtable (format 12). */
function ecrireCmap(carte: Map<number, number>): Uint8Array {
  const codes = [...carte.keys()].sort((a, b) => a - b);
  const groupes: Array<[number, number, number]> = [];
  for (const c of codes) {
    const glyphe = carte.get(c)!;
    const dernier = groupes[groupes.length - 1];
    if (dernier && c === dernier[1] + 1 && glyphe === dernier[2] + (c - dernier[0])) dernier[1] = c;
    else groupes.push([c, c, glyphe]);
  }
  const longueurSousTable = 16 + 12 * groupes.length;
  const octets = new Uint8Array(12 + longueurSousTable);
  const vue = new DataView(octets.buffer);
  vue.setUint16(2, 1);
  vue.setUint16(4, 3);
  vue.setUint16(6, 10);
  vue.setUint32(8, 12);
  vue.setUint16(12, 12);
  vue.setUint32(16, longueurSousTable);
  vue.setUint32(24, groupes.length);
  groupes.forEach(([depart, fin, glyphe], g) => {
    vue.setUint32(28 + 12 * g, depart);
    vue.setUint32(32 + 12 * g, fin);
    vue.setUint32(36 + 12 * g, glyphe);
  });
  return octets;
}

function sommeControle(octets: Uint8Array): number {
  const vue = new DataView(octets.buffer, octets.byteOffset, octets.byteLength);
  let somme = 0;
  for (let i = 0; i + 4 <= octets.length; i += 4) somme = (somme + vue.getUint32(i)) >>> 0;
  return somme;
}

/** The font's Unicode map (code point to glyph), or null when it cannot be read. */
export function correspondancesPolice(police: Uint8Array): Map<number, number> | null {
  try {
    const vue = new DataView(police.buffer, police.byteOffset, police.byteLength);
    const cmap = lireTables(vue).find((t) => t.tag === 'cmap');
    return cmap ? lireCmap(vue, cmap) : null;
  } catch {
    return null;
  }
}

/**
 * The font with every missing substitute mapped, or the same bytes when nothing is
 * missing or the font cannot be read (a font we do not understand is left as it is).
 * The new character map is appended at the end of the file and the table directory
 * points to it; the other tables do not move.
 */
export function completerPolice(police: Uint8Array): Uint8Array {
  try {
    const vue = new DataView(police.buffer, police.byteOffset, police.byteLength);
    const tables = lireTables(vue);
    const indexCmap = tables.findIndex((t) => t.tag === 'cmap');
    if (indexCmap < 0) return police;
    const carte = lireCmap(vue, tables[indexCmap]);
    if (!carte) return police;
    let ajoutes = 0;
    for (const [manquant, modele] of SUBSTITUTS) {
      const glyphe = carte.get(modele);
      if (!carte.has(manquant) && glyphe !== undefined) {
        carte.set(manquant, glyphe);
        ajoutes += 1;
      }
    }
    if (ajoutes === 0) return police;
    const cmap = ecrireCmap(carte);
    const debut = Math.ceil(police.length / 4) * 4;
    const resultat = new Uint8Array(debut + Math.ceil(cmap.length / 4) * 4);
    resultat.set(police);
    resultat.set(cmap, debut);
    const sortie = new DataView(resultat.buffer);
    const entree = 12 + 16 * indexCmap;
    sortie.setUint32(entree + 4, sommeControle(resultat.subarray(debut)));
    sortie.setUint32(entree + 8, debut);
    sortie.setUint32(entree + 12, cmap.length);
    return resultat;
  } catch {
    return police;
  }
}
