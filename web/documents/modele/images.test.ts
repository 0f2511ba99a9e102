import { describe, expect, it } from 'vitest';
import { IMAGES_TEST } from '../essais/documentsEssai';
import { imageSure, imagesDocument } from './images';

describe('imageSure', () => {
  it.each([
    ['png', IMAGES_TEST.png, true],
    ['jpeg', IMAGES_TEST.jpeg, true],
    ['webp', IMAGES_TEST.webp, true],
    ['svg', 'data:image/svg+xml;base64,PHN2Zz48L3N2Zz4=', false],
    ['javascript', 'javascript:alert(1)', false],
    ['a web address', 'https://exemple.org/logo.png', false],
    ['not base64', 'data:image/png,%89PNG', false],
    ['an attribute break-out', `${IMAGES_TEST.png}" onerror="alert(1)`, false],
    ['an angle bracket', `${IMAGES_TEST.png}><script>`, false],
    ['a line feed', `${IMAGES_TEST.png}\n`, false],
    ['upper-case type', IMAGES_TEST.png.replace('image/png', 'IMAGE/PNG'), false],
    ['bad padding', `${IMAGES_TEST.png}=`, false],
    ['a PNG label on JPEG bytes', IMAGES_TEST.jpeg.replace('image/jpeg', 'image/png'), false],
    ['a number', 42, false],
    ['nothing', undefined, false],
  ])('%s is accepted: %s', (_nom, url, attendu) => {
    expect(imageSure(url, ['png', 'jpeg', 'webp'])).toBe(attendu ? url : null);
  });

  it('keeps only the types asked for', () => {
    expect(imageSure(IMAGES_TEST.webp, ['png', 'jpeg'])).toBeNull();
  });
});

describe('imagesDocument', () => {
  it('draws an image when its switch is on and the image is present and sound', () => {
    const structure = {
      afficherLogo: true,
      logoDataUrl: IMAGES_TEST.png,
      apposerSignature: false,
      signatureDataUrl: IMAGES_TEST.png,
      apposerCachet: true,
      cachetDataUrl: 'data:text/html;base64,PGI+',
    };
    expect(imagesDocument(structure, ['png'])).toEqual({ logo: IMAGES_TEST.png, signature: null, cachet: null });
  });
});
