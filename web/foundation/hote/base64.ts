// Base64 of files handed to the host. Bytes become a character string in
// slices so that no call receives more arguments than an engine accepts.
const TRANCHE = 32_768;

export function octetsVersBase64(octets: Uint8Array): string {
  let binaire = '';
  for (let i = 0; i < octets.length; i += TRANCHE) {
    binaire += String.fromCharCode(...octets.subarray(i, i + TRANCHE));
  }
  return btoa(binaire);
}

export function texteVersBase64(texte: string): string {
  return octetsVersBase64(new TextEncoder().encode(texte));
}

/** Standard base64 to bytes; throws on a text that does not decode. */
export function base64VersOctets(texte: string): Uint8Array {
  const binaire = atob(texte);
  // A plain loop: a mapping callback per byte is several times slower on large files.
  const octets = new Uint8Array(binaire.length);
  for (let i = 0; i < binaire.length; i += 1) octets[i] = binaire.charCodeAt(i);
  return octets;
}
