// Arithmetic in GF(256) for the QR error-correction codewords: reducing
// polynomial 0x11D, generator 2. The tables are built once at load; the
// exponent table is doubled so that a product never reduces its exponent sum.
const exposants = new Uint8Array(512);
const logarithmes = new Uint8Array(256);

{
  let x = 1;
  for (let i = 0; i < 255; i++) {
    exposants[i] = x;
    logarithmes[x] = i;
    x <<= 1;
    if (x & 0x100) x ^= 0x11d;
  }
  for (let i = 255; i < 512; i++) exposants[i] = exposants[i - 255];
}

export function multiplierGf256(a: number, b: number): number {
  if (a === 0 || b === 0) return 0;
  return exposants[logarithmes[a] + logarithmes[b]];
}

/** Coefficients of the product of (x − 2^i) for i in 0..n−1, highest degree first. */
export function polynomeGenerateurQr(n: number): number[] {
  let poly = [1];
  for (let i = 0; i < n; i++) {
    const racine = exposants[i];
    const suivant = new Array<number>(poly.length + 1).fill(0);
    for (let j = 0; j < poly.length; j++) {
      suivant[j] ^= poly[j];
      suivant[j + 1] ^= multiplierGf256(poly[j], racine);
    }
    poly = suivant;
  }
  return poly;
}

/** The n error-correction codewords of one block: block × x^n modulo the generator. */
export function codesCorrecteursQr(bloc: readonly number[], n: number): number[] {
  const generateur = polynomeGenerateurQr(n);
  const reste = new Array<number>(n).fill(0);
  for (const octet of bloc) {
    const facteur = octet ^ reste[0];
    reste.shift();
    reste.push(0);
    for (let i = 0; i < n; i++) reste[i] ^= multiplierGf256(generateur[i + 1], facteur);
  }
  return reste;
}
