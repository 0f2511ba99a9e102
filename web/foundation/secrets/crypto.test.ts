import { afterEach, describe, expect, test, vi } from 'vitest';
import { hexVersOctets, octetsUtf8, octetsVersHex, pbkdf2Sha256, sha256, subtilRequis, uuidAleatoire } from './crypto';

const cryptoPlateforme = globalThis.crypto;

/** A plain-http page: random values only, no subtle interface, no randomUUID. */
function sansWebCrypto(): void {
  vi.stubGlobal('crypto', { getRandomValues: cryptoPlateforme.getRandomValues.bind(cryptoPlateforme) });
}

afterEach(() => {
  vi.unstubAllGlobals();
});

// RFC 7914 section 11 and the usual PBKDF2-HMAC-SHA-256 vectors.
const vecteursPbkdf2 = [
  {
    secret: 'passwd',
    sel: 'salt',
    iterations: 1,
    longueur: 64,
    attendu:
      '55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783',
  },
  {
    secret: 'Password',
    sel: 'NaCl',
    iterations: 80000,
    longueur: 64,
    attendu:
      '4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d',
  },
  {
    secret: 'password',
    sel: 'salt',
    iterations: 4096,
    longueur: 32,
    attendu: 'c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a',
  },
];

describe('PBKDF2-HMAC-SHA-256', () => {
  test.each(vecteursPbkdf2)('$secret / $sel / $iterations itérations', async ({ secret, sel, iterations, longueur, attendu }) => {
    const sortie = await pbkdf2Sha256(octetsUtf8(secret), octetsUtf8(sel), iterations, longueur);
    expect(octetsVersHex(sortie)).toBe(attendu);
  });

  test.each(vecteursPbkdf2)(
    'sans Web Crypto, le calcul de repli donne les mêmes octets ($secret / $iterations)',
    async ({ secret, sel, iterations, longueur, attendu }) => {
      sansWebCrypto();
      const sortie = await pbkdf2Sha256(octetsUtf8(secret), octetsUtf8(sel), iterations, longueur);
      expect(octetsVersHex(sortie)).toBe(attendu);
    },
    // 80,000 iterations in plain JavaScript take a while on a loaded machine.
    30_000,
  );
});

describe('SHA-256', () => {
  test.each([
    ['', 'e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855'],
    ['abc', 'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad'],
  ])('« %s »', async (texte, attendu) => {
    expect(octetsVersHex(await sha256(octetsUtf8(texte)))).toBe(attendu);
    sansWebCrypto();
    expect(octetsVersHex(await sha256(octetsUtf8(texte)))).toBe(attendu);
  });

  test('un texte accentué et un « | » sont hachés sur leurs octets UTF-8', async () => {
    const texte = 'é|€';
    const avec = await sha256(octetsUtf8(texte));
    sansWebCrypto();
    expect(await sha256(octetsUtf8(texte))).toEqual(avec);
  });
});

describe('UUID', () => {
  const formeV4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

  test('sans randomUUID, les UUID viennent des valeurs aléatoires et gardent la forme v4', () => {
    sansWebCrypto();
    const uuids = Array.from({ length: 200 }, () => uuidAleatoire());
    for (const uuid of uuids) expect(uuid).toMatch(formeV4);
    expect(new Set(uuids).size).toBe(200);
  });

  test('avec randomUUID, la plateforme les fournit', () => {
    expect(uuidAleatoire()).toMatch(formeV4);
  });
});

describe('hexadécimal', () => {
  test('aller-retour et majuscules', () => {
    const octets = new Uint8Array([0, 1, 15, 16, 171, 255]);
    expect(octetsVersHex(octets)).toBe('00010f10abff');
    expect(hexVersOctets('00010F10ABFF')).toEqual(octets);
  });

  test("un chiffre isolé en fin de texte n'est pas lu", () => {
    expect(hexVersOctets('abc')).toEqual(new Uint8Array([0xab]));
  });
});

test('sans Web Crypto, ce qui en a besoin est refusé en français', () => {
  sansWebCrypto();
  expect(() => subtilRequis('La sauvegarde chiffrée')).toThrow(/La sauvegarde chiffrée demande le chiffrement du navigateur/);
});
