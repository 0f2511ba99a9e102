// Small fixtures for the document tests: a minimal document and real image headers.
import { structureParDefaut, type Structure } from '../../foundation/store/types';
import type { OptionsDocument } from '../modele/types';

const base64 = (octets: number[]) => btoa(String.fromCharCode(...octets, 0, 0, 0, 0));

/** Data URLs whose first bytes are those of their type (enough for the checks). */
export const IMAGES_TEST = {
  png: `data:image/png;base64,${base64([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])}`,
  jpeg: `data:image/jpeg;base64,${base64([0xff, 0xd8, 0xff, 0xe0])}`,
  webp: `data:image/webp;base64,${btoa('RIFF\0\0\0\0WEBPVP8 ')}`,
};

/** A real 1×1 PNG, for the renderings that decode it. */
export const PNG_1X1 =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';

export function structureTest(autres: Partial<Structure> = {}): Structure {
  return { ...structureParDefaut, niveaux: [], ...autres };
}

export function documentTest(autres: Partial<OptionsDocument> = {}): OptionsDocument {
  return { titre: 'Document', dateDocument: '14/12/2026', structure: structureTest(), entetes: [], lignes: [], signable: false, ...autres };
}

/** A promise the test settles when it chooses, to hold an action halfway. */
export function differe<T>() {
  let resoudre!: (valeur: T) => void;
  let rejeter!: (erreur: unknown) => void;
  const promesse = new Promise<T>((res, rej) => {
    resoudre = res;
    rejeter = rej;
  });
  return { promesse, resoudre, rejeter };
}
