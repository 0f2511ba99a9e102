import type { VersionQr } from './donnees';

// Level L with mask 000, BCH-coded and masked as the standard prescribes.
export const bitsFormatQr = 0x77c4;

// 18-bit version information; versions 1 to 6 carry none.
export const bitsVersionQr: Readonly<Record<number, number>> = { 7: 0x07c94, 8: 0x085bc };

/** Rows of dark (true) and light modules, without the quiet zone. */
export type MatriceQr = boolean[][];

/** Lays the codewords of one symbol out in its matrix, with every function pattern. */
export function construireMatriceQr(codes: readonly number[], version: VersionQr): MatriceQr {
  const taille = version.taille;
  const modules: MatriceQr = Array.from({ length: taille }, () => new Array<boolean>(taille).fill(false));
  const reserves: boolean[][] = Array.from({ length: taille }, () => new Array<boolean>(taille).fill(false));
  const fixer = (ligne: number, colonne: number, sombre: boolean) => {
    modules[ligne][colonne] = sombre;
    reserves[ligne][colonne] = true;
  };

  for (const [ligne, colonne] of [[0, 0], [0, taille - 7], [taille - 7, 0]]) {
    placerRepere(ligne, colonne, taille, fixer);
  }
  for (let i = 8; i <= taille - 9; i++) {
    fixer(6, i, i % 2 === 0);
    fixer(i, 6, i % 2 === 0);
  }
  for (const ligne of version.centresAlignement) {
    for (const colonne of version.centresAlignement) {
      if (recouvreRepere(ligne, colonne, taille)) continue;
      for (let dl = -2; dl <= 2; dl++) {
        for (let dc = -2; dc <= 2; dc++) {
          fixer(ligne + dl, colonne + dc, Math.max(Math.abs(dl), Math.abs(dc)) !== 1);
        }
      }
    }
  }
  fixer(taille - 8, 8, true);

  // Format areas: reserved now, written after masking.
  for (let i = 0; i <= 8; i++) {
    reserves[8][i] = true;
    reserves[i][8] = true;
  }
  for (let i = 0; i < 8; i++) {
    reserves[8][taille - 1 - i] = true;
    reserves[taille - 1 - i][8] = true;
  }

  const motVersion = bitsVersionQr[version.version];
  if (motVersion !== undefined) {
    for (let i = 0; i < 18; i++) {
      const sombre = ((motVersion >>> i) & 1) === 1;
      const a = Math.floor(i / 3);
      const b = taille - 11 + (i % 3);
      fixer(a, b, sombre);
      fixer(b, a, sombre);
    }
  }

  placerCodes(codes, modules, reserves);

  for (let ligne = 0; ligne < taille; ligne++) {
    for (let colonne = 0; colonne < taille; colonne++) {
      if (!reserves[ligne][colonne] && (ligne + colonne) % 2 === 0) modules[ligne][colonne] = !modules[ligne][colonne];
    }
  }

  const bitFormat = (i: number) => ((bitsFormatQr >>> i) & 1) === 1;
  for (let i = 0; i <= 5; i++) modules[i][8] = bitFormat(i);
  modules[7][8] = bitFormat(6);
  modules[8][8] = bitFormat(7);
  modules[8][7] = bitFormat(8);
  for (let i = 9; i < 15; i++) modules[8][14 - i] = bitFormat(i);
  for (let i = 0; i < 8; i++) modules[8][taille - 1 - i] = bitFormat(i);
  for (let i = 8; i < 15; i++) modules[taille - 15 + i][8] = bitFormat(i);

  return modules;
}

function placerRepere(
  haut: number,
  gauche: number,
  taille: number,
  fixer: (ligne: number, colonne: number, sombre: boolean) => void,
) {
  // The 7×7 finder and its one-module light separator, clipped to the symbol.
  for (let dl = -1; dl <= 7; dl++) {
    for (let dc = -1; dc <= 7; dc++) {
      const ligne = haut + dl;
      const colonne = gauche + dc;
      if (ligne < 0 || ligne >= taille || colonne < 0 || colonne >= taille) continue;
      const anneau = Math.max(Math.abs(dl - 3), Math.abs(dc - 3));
      fixer(ligne, colonne, anneau !== 2 && anneau !== 4);
    }
  }
}

function recouvreRepere(ligne: number, colonne: number, taille: number): boolean {
  return (ligne === 6 && colonne === 6) || (ligne === 6 && colonne === taille - 7) || (ligne === taille - 7 && colonne === 6);
}

function placerCodes(codes: readonly number[], modules: MatriceQr, reserves: boolean[][]) {
  const taille = modules.length;
  const totalBits = codes.length * 8;
  let indice = 0;
  let montant = true;
  for (let droite = taille - 1; droite >= 1; droite -= 2) {
    // The pair that would start on the vertical timing column starts one to its left.
    if (droite === 6) droite = 5;
    for (let pas = 0; pas < taille; pas++) {
      const ligne = montant ? taille - 1 - pas : pas;
      for (let j = 0; j < 2; j++) {
        const colonne = droite - j;
        if (reserves[ligne][colonne]) continue;
        if (indice < totalBits) modules[ligne][colonne] = ((codes[indice >>> 3] >>> (7 - (indice & 7))) & 1) === 1;
        indice++;
      }
    }
    montant = !montant;
  }
}
