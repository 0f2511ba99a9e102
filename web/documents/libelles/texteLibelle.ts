// Small text tools of the label engine: printed width, first capital, clean ends.

const POIDS: ReadonlyArray<readonly [string, number]> = [
  ['MW@#%', 0.9],
  ["Iil1!.,;:'’|()[] ", 0.31],
  ['ABCDEFGHJKLNOPQRSTUVXYZÀÂÄÇÉÈÊËÎÏÔÖÙÛÜ', 0.66],
  ['mw', 0.76],
  ['frtj-/', 0.41],
];

function poidsCaractere(c: string): number {
  const trouve = POIDS.find(([caracteres]) => caracteres.includes(c));
  return trouve ? trouve[1] : 0.54;
}

/** The label's printed width in em, from rough glyph widths, to 2 decimals. */
export function largeurTexteEm(texte: string): number {
  let somme = 0;
  for (const c of texte ?? '') somme += poidsCaractere(c);
  return Math.round(somme * 100) / 100;
}

export function majusculeInitiale(texte: string): string {
  const t = (texte ?? '').trim();
  return t === '' ? '' : t.charAt(0).toUpperCase() + t.slice(1);
}

const SEPARATEURS_FINAUX = /(?:\s*(?:\/|&|-|,|:|;|\.\.\.|…)\s*)+$/;
// Without the `u` flag `\b` sees only ASCII word characters: a final "à" never matches.
const PETIT_MOT_FINAL = /\s+\b(?:au|aux|de|du|des|d['’]|l['’]|la|le|les|et|ou|en|à|pour|par|sur|avec)\s*$/i;

/** Drops trailing separators and one dangling small word ("… et", "… pour"). */
export function nettoyerFinLibelle(texte: string): string {
  return (texte ?? '')
    .replace(SEPARATEURS_FINAUX, '')
    .replace(PETIT_MOT_FINAL, '')
    .replace(/\s{2,}/g, ' ')
    .trim();
}
