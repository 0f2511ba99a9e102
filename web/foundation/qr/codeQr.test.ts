import { readFileSync } from 'node:fs';
import jsQR from 'jsqr';
import { describe, expect, it, test } from 'vitest';
import { codeQrSvg } from './codeQr';
import { choisirVersionQr, encoderDonneesQr, versionsQr } from './donnees';
import { codesCorrecteursQr, multiplierGf256, polynomeGenerateurQr } from './galois';
import { bitsFormatQr } from './matrice';

const PREFIXE = 'data:image/svg+xml;charset=utf-8,';

interface SvgLu {
  svg: string;
  cote: number;
  sombres: boolean[][];
}

// Reads back the drawing: the viewBox side and every dark module of the path.
function lireSvg(url: string): SvgLu {
  expect(url.startsWith(PREFIXE)).toBe(true);
  const svg = decodeURIComponent(url.slice(PREFIXE.length));
  const cote = Number(/viewBox="0 0 (\d+) \1"/.exec(svg)?.[1]);
  const d = /<path d="([^"]*)"/.exec(svg)?.[1] ?? '';
  const sombres = Array.from({ length: cote }, () => new Array<boolean>(cote).fill(false));
  const sousChemins = d.match(/M\d+,\d+h1v1h-1z/g) ?? [];
  expect(sousChemins.join('')).toBe(d);
  for (const sc of sousChemins) {
    const [x, y] = sc.slice(1, -8).split(',').map(Number);
    sombres[y][x] = true;
  }
  return { svg, cote, sombres };
}

// Renders the modules as RGBA pixels and hands them to an independent decoder.
function decoder(lu: SvgLu): { octets: number[]; version: number } {
  const echelle = 4;
  const largeur = lu.cote * echelle;
  const pixels = new Uint8ClampedArray(largeur * largeur * 4).fill(255);
  for (let y = 0; y < largeur; y++) {
    for (let x = 0; x < largeur; x++) {
      if (!lu.sombres[Math.floor(y / echelle)][Math.floor(x / echelle)]) continue;
      const i = (y * largeur + x) * 4;
      pixels[i] = 0x11;
      pixels[i + 1] = 0x13;
      pixels[i + 2] = 0x18;
    }
  }
  const code = jsQR(pixels, largeur, largeur, { inversionAttempts: 'dontInvert' });
  expect(code).not.toBeNull();
  return { octets: code!.binaryData, version: code!.version };
}

const texteAscii = (n: number) => Array.from({ length: n }, (_, i) => String.fromCharCode(97 + (i % 26))).join('');
const octetsDe = (texte: string) => Array.from(new TextEncoder().encode(texte));

describe('codeQrSvg', () => {
  const capacites = versionsQr.map((v) => [v.version, v.codesDonnees - 2] as const);

  test.each(capacites)('version %i reads back at its capacity of %i bytes', (version, capacite) => {
    const texte = texteAscii(capacite);
    const lu = lireSvg(codeQrSvg(texte));
    expect(lu.cote).toBe(4 * version + 17 + 8);
    const decode = decoder(lu);
    expect(decode.version).toBe(version);
    expect(decode.octets).toEqual(octetsDe(texte));
  });

  test.each(capacites.slice(0, -1))('one byte past version %i capacity (%i) takes the next version', (version, capacite) => {
    const texte = texteAscii(capacite + 1);
    const decode = decoder(lireSvg(codeQrSvg(texte)));
    expect(decode.version).toBe(version + 1);
    expect(decode.octets).toEqual(octetsDe(texte));
  });

  it('cuts a text past version 8 to its first 192 bytes', () => {
    const texte = texteAscii(193);
    const decode = decoder(lireSvg(codeQrSvg(texte)));
    expect(decode.version).toBe(8);
    expect(decode.octets).toEqual(octetsDe(texte.slice(0, 192)));
  });

  it('encodes accented text as UTF-8: 17 accented letters are 34 bytes and need version 3', () => {
    const texte = 'éàèùçêâîôûëïüÿœæé';
    expect(texte.length).toBe(17);
    const decode = decoder(lireSvg(codeQrSvg(texte)));
    expect(decode.version).toBe(3);
    expect(new TextDecoder().decode(new Uint8Array(decode.octets))).toBe(texte);
  });

  it('gives the empty text a version 1 symbol with a byte count of 0', () => {
    const lu = lireSvg(codeQrSvg(''));
    expect(lu.svg).toContain('viewBox="0 0 29 29"');
    expect(decoder(lu).octets).toEqual([]);
    expect(encoderDonneesQr(new Uint8Array(), versionsQr[0]).slice(0, 2)).toEqual([0x40, 0x00]);
  });

  it('reads level L and mask 000 from both copies of the format bits', () => {
    for (const v of versionsQr) {
      const { sombres } = lireSvg(codeQrSvg(texteAscii(v.codesDonnees - 2)));
      const m = (ligne: number, colonne: number) => (sombres[ligne + 4][colonne + 4] ? 1 : 0);
      const n = v.taille;
      const premiere: number[] = [];
      const seconde: number[] = [];
      for (let i = 0; i <= 5; i++) premiere.push(m(i, 8));
      premiere.push(m(7, 8), m(8, 8), m(8, 7));
      for (let i = 9; i < 15; i++) premiere.push(m(8, 14 - i));
      for (let i = 0; i < 8; i++) seconde.push(m(8, n - 1 - i));
      for (let i = 8; i < 15; i++) seconde.push(m(n - 15 + i, 8));
      const valeur = (bits: number[]) => bits.reduce((acc, bit, i) => acc | (bit << i), 0);
      expect(valeur(premiere)).toBe(bitsFormatQr);
      expect(valeur(seconde)).toBe(bitsFormatQr);
    }
  });

  test.each([
    [7, 0x07c94],
    [8, 0x085bc],
  ])('version %i writes its version information in both 6×3 blocks', (version, attendu) => {
    const v = versionsQr[version - 1];
    const { sombres } = lireSvg(codeQrSvg(texteAscii(v.codesDonnees - 2)));
    let blocHaut = 0;
    let blocBas = 0;
    for (let i = 0; i < 18; i++) {
      const a = Math.floor(i / 3) + 4;
      const b = v.taille - 11 + (i % 3) + 4;
      if (sombres[a][b]) blocHaut |= 1 << i;
      if (sombres[b][a]) blocBas |= 1 << i;
    }
    expect(blocHaut).toBe(attendu);
    expect(blocBas).toBe(attendu);
  });

  it('changes only width and height with the pixel size', () => {
    const petit = lireSvg(codeQrSvg('TALMOR', 200)).svg;
    const defaut = lireSvg(codeQrSvg('TALMOR')).svg;
    expect(defaut).toContain('width="220" height="220" viewBox="0 0 29 29"');
    expect(petit).toBe(defaut.replace('width="220" height="220"', 'width="200" height="200"'));
  });

  it('matches the golden drawing', () => {
    const dore = readFileSync(new URL('./codeQr.golden.svg', import.meta.url), 'utf8').trimEnd();
    expect(lireSvg(codeQrSvg('http://127.0.0.1:47820/rejoindre-equipe?invite=004217')).svg).toBe(dore);
  });
});

describe('version choice', () => {
  test.each([
    [0, 1],
    [17, 1],
    [18, 2],
    [34, 3],
    [192, 8],
    [193, 8],
    [5000, 8],
  ])('%i bytes take version %i', (longueur, version) => {
    expect(choisirVersionQr(longueur).version).toBe(version);
  });
});

describe('GF(256) and Reed-Solomon', () => {
  it('multiplies with the 0x11D reduction', () => {
    expect(multiplierGf256(0, 57)).toBe(0);
    expect(multiplierGf256(57, 0)).toBe(0);
    expect(multiplierGf256(2, 0x80)).toBe(0x1d);
    expect(multiplierGf256(1, 0xab)).toBe(0xab);
  });

  it('builds the degree-7 generator of the standard', () => {
    expect(polynomeGenerateurQr(7)).toEqual([1, 127, 122, 154, 164, 11, 68, 117]);
  });

  test.each([7, 10, 18, 26])('a block followed by its %i correction codewords vanishes at every root', (n) => {
    const bloc = Array.from({ length: 40 }, (_, i) => (i * 37 + 11) & 0xff);
    const mot = [...bloc, ...codesCorrecteursQr(bloc, n)];
    let racine = 1;
    for (let i = 0; i < n; i++) {
      const valeur = mot.reduce((acc, c) => multiplierGf256(acc, racine) ^ c, 0);
      expect(valeur).toBe(0);
      racine = multiplierGf256(racine, 2);
    }
  });
});
