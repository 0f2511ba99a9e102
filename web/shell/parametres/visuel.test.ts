import { describe, expect, it } from 'vitest';
import {
  lireVisuel,
  MESSAGE_VISUEL_FORMAT,
  MESSAGE_VISUEL_ILLISIBLE,
  MESSAGE_VISUEL_TROP_LOURD,
  TAILLE_MAX_VISUEL_OCTETS,
  typeImageParOctets,
  visuelDepuisOctets,
} from './visuel';

const octets = (...valeurs: (number | string)[]) =>
  new Uint8Array(valeurs.flatMap((v) => (typeof v === 'string' ? [...v].map((c) => c.charCodeAt(0)) : [v])));

const PNG = octets(0x89, 'PNG', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'IHDR');
const JPEG = octets(0xff, 0xd8, 0xff, 0xe0, 0, 16, 'JFIF');
const WEBP = octets('RIFF', 20, 0, 0, 0, 'WEBPVP8 ');

describe('typeImageParOctets', () => {
  it.each([
    ['PNG', PNG, 'image/png'],
    ['JPEG', JPEG, 'image/jpeg'],
    ['WebP', WEBP, 'image/webp'],
    ['GIF', octets('GIF89a', 1, 0), null],
    ['SVG', octets('<svg xmlns="http://www.w3.org/2000/svg"/>'), null],
    ['RIFF sans WEBP (un WAV)', octets('RIFF', 20, 0, 0, 0, 'WAVEfmt '), null],
    ['PNG tronqué', PNG.slice(0, 5), null],
    ['vide', new Uint8Array(), null],
  ])('%s', (_nom, donnees, type) => {
    expect(typeImageParOctets(donnees)).toBe(type);
  });
});

describe('visuelDepuisOctets', () => {
  it('rebâtit une data URL propre depuis les octets', () => {
    expect(visuelDepuisOctets(JPEG)).toEqual({ ok: true, dataUrl: `data:image/jpeg;base64,${Buffer.from(JPEG).toString('base64')}` });
  });

  it('accepte 1 Mo tout juste et refuse un octet de plus', () => {
    const juste = new Uint8Array(TAILLE_MAX_VISUEL_OCTETS);
    juste.set(PNG);
    expect(visuelDepuisOctets(juste).ok).toBe(true);
    const trop = new Uint8Array(TAILLE_MAX_VISUEL_OCTETS + 1);
    trop.set(PNG);
    expect(visuelDepuisOctets(trop)).toEqual({ ok: false, message: MESSAGE_VISUEL_TROP_LOURD });
  });

  it('refuse un texte déguisé en image', () => {
    expect(visuelDepuisOctets(octets('"><script>alert(1)</script>'))).toEqual({ ok: false, message: MESSAGE_VISUEL_FORMAT });
  });
});

describe('lireVisuel', () => {
  it('juge le fichier à ses octets, pas à son type annoncé', async () => {
    const faux = new File([octets('<svg/>')], 'logo.png', { type: 'image/png' });
    expect(await lireVisuel(faux)).toEqual({ ok: false, message: MESSAGE_VISUEL_FORMAT });
    const vrai = new File([WEBP], 'logo.bin', { type: 'application/octet-stream' });
    expect(await lireVisuel(vrai)).toMatchObject({ ok: true, dataUrl: expect.stringMatching(/^data:image\/webp;base64,/) });
  });

  it('refuse un fichier trop lourd sans le lire, et un fichier illisible avec le message prévu', async () => {
    const lourd = { size: TAILLE_MAX_VISUEL_OCTETS + 1, arrayBuffer: () => Promise.reject(new Error('lu')) } as unknown as Blob;
    expect(await lireVisuel(lourd)).toEqual({ ok: false, message: MESSAGE_VISUEL_TROP_LOURD });
    const illisible = { size: 10, arrayBuffer: () => Promise.reject(new Error('disque')) } as unknown as Blob;
    expect(await lireVisuel(illisible)).toEqual({ ok: false, message: MESSAGE_VISUEL_ILLISIBLE });
  });
});
