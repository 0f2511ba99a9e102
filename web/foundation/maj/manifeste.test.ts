import { describe, expect, it, test } from 'vitest';
import { configApplication } from '../configuration/configApplication';
import { base64UrlVersOctets, RAISONS_MANIFESTE, texteSigneManifeste, verifierManifeste } from './manifeste';
import { EMPREINTE, manifesteSigne, paireCles, signer } from '../essais/manifestesSignes';
import { comparerVersions } from './versions';

const cleA = paireCles(1);
const cleB = paireCles(2);
const cles = [cleA.publique, cleB.publique];

describe('comparerVersions', () => {
  test.each([
    ['v2.10.0', '2.9.9', 1],
    ['2.9.9', '2.10.0', -1],
    ['2.2.0.5', '2.2.0', 0],
    ['2.2', '2.2.0', 0],
    ['V3', '2.99.99', 1],
    ['', '0.0.0', 0],
    [undefined, '0.0.1', -1],
    ['2.2.0-beta', '2.2.0', 0],
    ['2.x.1', '2.0.1', 0],
    ['2.-1.0', '2.0.0', -1],
    ['vv2.0.0', '0.0.0', 0],
  ])('%j against %j gives %i', (a, b, attendu) => {
    expect(comparerVersions(a, b)).toBe(attendu);
  });
});

describe('base64UrlVersOctets', () => {
  test.each([
    ['', []],
    ['-_8', [0xfb, 0xff]],
    ['+/8=', [0xfb, 0xff]],
    ['QQ', [0x41]],
  ])('%j decodes to %j', (texte, octets) => {
    expect(Array.from(base64UrlVersOctets(texte) ?? [-1])).toEqual(octets);
  });

  test.each(['Q', 'QQ=!', 'é'])('%j does not decode', (texte) => {
    expect(base64UrlVersOctets(texte)).toBeNull();
  });
});

describe('signed text', () => {
  it('joins slug, version, build number and the normalised digest', () => {
    const texte = texteSigneManifeste({ slug: 'terres-vives', latest_version: '2.3.0', version_code: '230', sha256_binaire: ` ${EMPREINTE.toUpperCase()}\n` });
    expect(texte).toBe(`terres-vives|2.3.0|230|${EMPREINTE}`);
  });

  test.each([
    [230, '230'],
    ['230', '230'],
    [undefined, '0'],
    ['', '0'],
    [0, '0'],
    ['abc', '0'],
  ])('version_code %j is written %j', (code, attendu) => {
    expect(texteSigneManifeste({ version_code: code }).split('|')[2]).toBe(attendu);
  });
});

describe('verifierManifeste', () => {
  it('accepts a manifest signed with either configured key', () => {
    expect(verifierManifeste(manifesteSigne(cleA), cles)).toEqual({ valide: true });
    expect(verifierManifeste(manifesteSigne(cleB), cles)).toEqual({ valide: true });
  });

  // Each step repairs the fault the previous line was refused for: the rules apply in order.
  const bon = manifesteSigne(cleA);
  const etrangere = paireCles(9);
  test.each([
    ['certification', { ...bon, statut_certification: 'CERTIFIEE', sha256_binaire: 'x', signature_ed25519_v2: '' }, RAISONS_MANIFESTE.nonCertifie],
    ['digest', { ...bon, sha256_binaire: 'x', signature_ed25519_v2: '' }, RAISONS_MANIFESTE.empreinte],
    ['signature length', { ...bon, signature_ed25519_v2: '' }, RAISONS_MANIFESTE.signatureTronquee],
    ['signature', manifesteSigne(etrangere), RAISONS_MANIFESTE.signatureRefusee],
  ])('refuses on the %s first', (_regle, manifeste, raison) => {
    expect(verifierManifeste(manifeste, cles)).toEqual({ valide: false, raison });
  });

  it('reads the four reasons as the user sees them', () => {
    expect(Object.values(RAISONS_MANIFESTE)).toEqual([
      "Cette version n'est pas encore certifiée à 100 % par TALMOR.",
      'Empreinte de sécurité SHA-256 absente ou invalide.',
      'Signature numérique Ed25519 absente ou tronquée.',
      'Signature numérique Ed25519 refusée par votre application.',
    ]);
  });

  it('refuses a status that differs only in letter case, even with a good signature', () => {
    const manifeste = manifesteSigne(cleA, { statut_certification: 'certifiee_100_pourcent' });
    expect(verifierManifeste(manifeste, cles)).toEqual({ valide: false, raison: RAISONS_MANIFESTE.nonCertifie });
  });

  test.each([
    ['63 hex characters', 'a'.repeat(63)],
    ['a non-hex character', 'g' + 'a'.repeat(63)],
    ['a number', 42],
    ['nothing', undefined],
  ])('refuses a digest of %s', (_cas, empreinte) => {
    expect(verifierManifeste(manifesteSigne(cleA, { sha256_binaire: empreinte }), cles)).toEqual({ valide: false, raison: RAISONS_MANIFESTE.empreinte });
  });

  it('accepts a digest in upper case with spaces around it, signed in its normal form', () => {
    const normal = manifesteSigne(cleA);
    const manifeste = { ...normal, sha256_binaire: `  ${EMPREINTE.toUpperCase()} ` };
    expect(verifierManifeste(manifeste, cles)).toEqual({ valide: true });
  });

  it('refuses a signature that decodes to 63 bytes', () => {
    const signature = Buffer.from(base64UrlVersOctets(bon.signature_ed25519_v2 as string)!.subarray(0, 63)).toString('base64url');
    expect(verifierManifeste({ ...bon, signature_ed25519_v2: signature }, cles)).toEqual({ valide: false, raison: RAISONS_MANIFESTE.signatureTronquee });
  });

  it('accepts a signature with padding, in standard base64 and with spaces around it', () => {
    const octets = Buffer.from(base64UrlVersOctets(bon.signature_ed25519_v2 as string)!);
    expect(verifierManifeste({ ...bon, signature_ed25519_v2: ` ${octets.toString('base64')} ` }, cles)).toEqual({ valide: true });
  });

  it('skips a configured key that does not decode to 32 bytes', () => {
    const manifeste = manifesteSigne(cleB);
    expect(verifierManifeste(manifeste, ['trop-court', '!!!', cleB.publique])).toEqual({ valide: true });
  });

  test.each([
    ['the version', { latest_version: '9.9.9' }],
    ['the build number', { version_code: 231 }],
    ['the digest', { sha256_binaire: 'cd'.repeat(32) }],
    ['the slug', { slug: 'autre' }],
  ])('refuses a manifest whose %s changed after signing', (_champ, changement) => {
    expect(verifierManifeste({ ...bon, ...changement }, cles)).toEqual({ valide: false, raison: RAISONS_MANIFESTE.signatureRefusee });
  });

  it('gives the same signature for a build number as text or as number', () => {
    expect(signer({ ...bon, version_code: '230' }, cleA)).toBe(signer({ ...bon, version_code: 230 }, cleA));
  });

  it("checks with the application's own keys by default, which decode to 32 bytes", () => {
    for (const cle of configApplication.clesPubliquesBase64Url) expect(base64UrlVersOctets(cle)?.length).toBe(32);
    expect(verifierManifeste(bon)).toEqual({ valide: false, raison: RAISONS_MANIFESTE.signatureRefusee });
  });
});
