// Hashing, random values and UUIDs for the whole front-end. A collaborator's page is
// served over plain http on the LAN, where browsers withhold crypto.subtle and
// crypto.randomUUID; there the same bytes come from @noble/hashes and getRandomValues,
// which every page has.
import { pbkdf2Async } from '@noble/hashes/pbkdf2';
import { sha256 as sha256Noble } from '@noble/hashes/sha2';

const encodeur = new TextEncoder();

/** UTF-8 bytes of a text, exactly as given (no trimming, no normalisation). */
export function octetsUtf8(texte: string): Uint8Array {
  return encodeur.encode(texte);
}

/** Each byte as two lower-case hexadecimal digits. */
export function octetsVersHex(octets: Uint8Array): string {
  let hex = '';
  for (const octet of octets) hex += octet.toString(16).padStart(2, '0');
  return hex;
}

/** Pairs of hexadecimal digits (either case) as bytes; a trailing odd digit is dropped. */
export function hexVersOctets(hex: string): Uint8Array {
  const octets = new Uint8Array(Math.floor(hex.length / 2));
  for (let i = 0; i < octets.length; i++) octets[i] = parseInt(hex.slice(2 * i, 2 * i + 2), 16);
  return octets;
}

/** `n` bytes from the platform's cryptographic random source. */
export function octetsAleatoires(n: number): Uint8Array {
  return globalThis.crypto.getRandomValues(new Uint8Array(n));
}

/** A random (version 4) UUID in its 36-character form. */
export function uuidAleatoire(): string {
  if (typeof globalThis.crypto.randomUUID === 'function') return globalThis.crypto.randomUUID();
  const octets = octetsAleatoires(16);
  octets[6] = (octets[6] & 0x0f) | 0x40;
  octets[8] = (octets[8] & 0x3f) | 0x80;
  const hex = octetsVersHex(octets);
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

/** Web Crypto's subtle interface, absent outside a secure context. */
function subtil(): SubtleCrypto | undefined {
  return globalThis.crypto?.subtle;
}

/** Web Crypto where a job has no fallback; a clear refusal elsewhere. */
export function subtilRequis(usage: string): SubtleCrypto {
  const interfaceSubtile = subtil();
  if (!interfaceSubtile) {
    throw new Error(
      `${usage} demande le chiffrement du navigateur (Web Crypto), indisponible sur cette page : ouvrez-la sur l'ordinateur principal ou dans une connexion sécurisée.`,
    );
  }
  return interfaceSubtile;
}

/** SHA-256 of the bytes. */
export async function sha256(octets: Uint8Array): Promise<Uint8Array> {
  const interfaceSubtile = subtil();
  if (!interfaceSubtile) return sha256Noble(octets);
  return new Uint8Array(await interfaceSubtile.digest('SHA-256', octets));
}

/** SHA-256 of the bytes, computed at once: for work that must not leave the current task, such as an open store transaction. */
export function sha256Immediat(octets: Uint8Array): Uint8Array {
  return sha256Noble(octets);
}

/** PBKDF2 with HMAC-SHA-256 (RFC 8018): `longueur` bytes derived from the secret and salt. */
export async function pbkdf2Sha256(
  secret: Uint8Array,
  sel: Uint8Array,
  iterations: number,
  longueur = 32,
): Promise<Uint8Array> {
  const interfaceSubtile = subtil();
  if (!interfaceSubtile) return pbkdf2Async(sha256Noble, secret, sel, { c: iterations, dkLen: longueur });
  const cle = await interfaceSubtile.importKey('raw', secret, 'PBKDF2', false, ['deriveBits']);
  const bits = await interfaceSubtile.deriveBits(
    { name: 'PBKDF2', hash: 'SHA-256', salt: sel, iterations },
    cle,
    longueur * 8,
  );
  return new Uint8Array(bits);
}
