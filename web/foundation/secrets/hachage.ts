// PIN and password hashing, salts, and the owner computer's inactivity lock.
import { hexVersOctets, octetsAleatoires, octetsUtf8, octetsVersHex, pbkdf2Sha256 } from './crypto';

export { hexVersOctets, octetsVersHex } from './crypto';

/** PBKDF2 iterations of every PIN and password hash and of backup keys. */
export const iterationsPbkdf2 = 600_000;

/** The owner's computer locks after this long without activity, or hidden this long. */
export const delaiVerrouillageMs = 900_000;

/** 2n lower-case hexadecimal characters from n random bytes (a salt by default). */
export function hexAleatoire(n = 16): string {
  return octetsVersHex(octetsAleatoires(n));
}

/** The 64-character hash of a PIN or password: PBKDF2-HMAC-SHA-256 over its UTF-8 bytes. */
export async function hacherSecret(secret: string, selHex: string, iterations = iterationsPbkdf2): Promise<string> {
  return octetsVersHex(await pbkdf2Sha256(octetsUtf8(secret), hexVersOctets(selHex), iterations));
}

/** Whether a moment of inactivity (or of hiding) is 15 minutes or more ago. */
export function verrouillageDu(depuisMs: number | null | undefined, maintenant: number = Date.now()): boolean {
  if (!depuisMs) return false;
  return maintenant - depuisMs >= delaiVerrouillageMs;
}
