import { describe, expect, test } from 'vitest';
import { delaiVerrouillageMs, hacherSecret, hexAleatoire, iterationsPbkdf2, verrouillageDu } from './hachage';

const ITERATIONS_TEST = 10;

describe('hexAleatoire', () => {
  test('32 caractères par défaut, 64 pour deux tirages joints, et jamais deux fois les mêmes', () => {
    const sel = hexAleatoire();
    expect(sel).toMatch(/^[0-9a-f]{32}$/);
    expect(hexAleatoire(16) + hexAleatoire(16)).toMatch(/^[0-9a-f]{64}$/);
    expect(hexAleatoire()).not.toBe(sel);
  });
});

describe('hacherSecret', () => {
  const sel = '000102030405060708090a0b0c0d0e0f';

  test('à 600 000 itérations par défaut, le hachage est celui de PBKDF2-HMAC-SHA-256 sur 32 octets', async () => {
    expect(iterationsPbkdf2).toBe(600_000);
    // Reference value from OpenSSL's PBKDF2 (node:crypto pbkdf2Sync) with the same inputs.
    expect(await hacherSecret('123456', sel)).toBe('93922e39f17be3ac82ee49e41b689b2f825ffcb9b18c64406350c92b4fa3c59c');
  });

  test('vecteur RFC 7914 : les 32 premiers octets de « passwd » / « salt » / 1 itération', async () => {
    expect(await hacherSecret('passwd', '73616c74', 1)).toBe(
      '55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc',
    );
  });

  test.each([
    ['les zéros de tête du PIN comptent', '012345', '12345'],
    ['aucun rognage des espaces', 'motdepasse ', 'motdepasse'],
    ['aucune normalisation Unicode', 'caf\u00e9', 'cafe\u0301'],
  ])('%s', async (_cas, secret, autre) => {
    expect(await hacherSecret(secret, sel, ITERATIONS_TEST)).not.toBe(await hacherSecret(autre, sel, ITERATIONS_TEST));
  });

  test('un sel écrit en majuscules donne le même hachage', async () => {
    expect(await hacherSecret('654321', sel.toUpperCase(), ITERATIONS_TEST)).toBe(
      await hacherSecret('654321', sel, ITERATIONS_TEST),
    );
  });

  test('le même PIN sur deux comptes (deux sels) donne deux hachages', async () => {
    const [a, b] = await Promise.all([
      hacherSecret('111111', hexAleatoire(), ITERATIONS_TEST),
      hacherSecret('111111', hexAleatoire(), ITERATIONS_TEST),
    ]);
    expect(a).not.toBe(b);
  });
});

describe('verrouillageDu', () => {
  const maintenant = 1_800_000_000_000;
  test.each([
    [undefined, false],
    [null, false],
    [0, false],
    [maintenant - delaiVerrouillageMs, true],
    [maintenant - delaiVerrouillageMs + 1, false],
    [maintenant - 3_600_000, true],
  ])('depuis %s → %s', (depuis, attendu) => {
    expect(verrouillageDu(depuis, maintenant)).toBe(attendu);
  });
});
