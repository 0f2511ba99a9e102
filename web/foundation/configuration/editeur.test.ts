import { readFileSync } from 'node:fs';
import { describe, expect, test } from 'vitest';
import {
  cachetEditeur,
  logoEditeur,
  numeroWhatsappSupport,
  signatureResponsableEditeur,
  telephoneSupport,
} from './editeur';

const ENTETE_PNG = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

/** Reads width, height, bit depth and colour type from a PNG data URL's header chunk. */
function lireEntete(dataUrl: string) {
  const prefixe = 'data:image/png;base64,';
  expect(dataUrl.startsWith(prefixe)).toBe(true);
  const octets = Buffer.from(dataUrl.slice(prefixe.length), 'base64');
  expect([...octets.subarray(0, 8)]).toEqual(ENTETE_PNG);
  expect(octets.toString('ascii', 12, 16)).toBe('IHDR');
  return {
    largeur: octets.readUInt32BE(16),
    hauteur: octets.readUInt32BE(20),
    profondeur: octets[24],
    typeCouleur: octets[25],
  };
}

describe('publisher images', () => {
  test.each([
    ['logo-editeur.png', logoEditeur, 292, 147],
    ['signature-responsable-editeur.png', signatureResponsableEditeur, 460, 356],
    ['cachet-editeur.png', cachetEditeur, 440, 442],
  ])('%s is an 8-bit RGBA PNG data URL of %i x %i pixels', (_fichier, dataUrl, largeur, hauteur) => {
    expect(lireEntete(dataUrl)).toEqual({ largeur, hauteur, profondeur: 8, typeCouleur: 6 });
  });

  test.each([
    ['logo-editeur.png', logoEditeur],
    ['signature-responsable-editeur.png', signatureResponsableEditeur],
    ['cachet-editeur.png', cachetEditeur],
  ])('the data URL holds %s as committed', (fichier, dataUrl) => {
    const png = readFileSync(new URL(`./images/${fichier}`, import.meta.url));
    expect(dataUrl).toBe(`data:image/png;base64,${png.toString('base64')}`);
  });
});

describe('support number', () => {
  test('is displayed as "+", country code and groups of digits separated by single spaces', () => {
    expect(telephoneSupport).toMatch(/^\+\d+( \d+)+$/);
  });

  test('the WhatsApp recipient is the same number in digits only', () => {
    expect(numeroWhatsappSupport).toBe(telephoneSupport.replace(/\D/g, ''));
  });
});
