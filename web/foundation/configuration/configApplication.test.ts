import { describe, expect, test } from 'vitest';
import paquet from '../../../package.json';
import { configApplication, nomBaseLocale } from './configApplication';
import partage from './partage.json';

describe('configApplication', () => {
  test('announces the one version the desktop host and the package also carry', () => {
    expect(configApplication.version).toBe(partage.version);
    expect(configApplication.version).toBe(paquet.version);
    expect(configApplication.version).toMatch(/^\d+\.\d+\.\d+$/);
  });

  test('keeps its keys in the documented order', () => {
    expect(Object.keys(configApplication)).toEqual([
      'nom',
      'finalite',
      'identifiantPaquet',
      'prefixeHwid',
      'version',
      'clesPubliquesBase64Url',
    ]);
    expect([configApplication.nom, configApplication.identifiantPaquet, configApplication.prefixeHwid]).toEqual([
      'TALMOR Terres Vives Pro',
      'com.talmor.terres_vives',
      'TVX',
    ]);
  });

  test.each([0, 1])('update key %i is 32 bytes in base64url without padding', (rang) => {
    const cle = configApplication.clesPubliquesBase64Url[rang];
    expect(cle).toMatch(/^[A-Za-z0-9_-]{43}$/);
    expect(Buffer.from(cle, 'base64url')).toHaveLength(32);
  });
});

describe('nomBaseLocale', () => {
  test.each([
    ['com.talmor.terres_vives', 'talmor_com_talmor_terres_vives'],
    ['com.talmor.ferme-école 2', 'talmor_com_talmor_ferme__cole_2'],
    ['', 'talmor_'],
  ])('%j gives %j', (identifiant, nom) => {
    expect(nomBaseLocale(identifiant)).toBe(nom);
  });

  test('defaults to the application identifier', () => {
    expect(nomBaseLocale()).toBe('talmor_com_talmor_terres_vives');
  });
});
