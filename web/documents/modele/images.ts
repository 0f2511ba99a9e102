// Organisation images reach documents from the store, a backup or a sync package:
// only a base64 data URL of a known image type, whose bytes start like that type,
// is ever put into a document.

export type TypeImage = 'png' | 'jpeg' | 'webp';

/** Every type the settings accept; each document draws them all (the PDF gets WebP as PNG). */
export const TYPES_IMAGES_DOCUMENT: readonly TypeImage[] = ['png', 'jpeg', 'webp'];

const DATA_URL_IMAGE = /^data:image\/(png|jpeg|webp);base64,([A-Za-z0-9+/]+={0,2})$/;

const SIGNATURES: Readonly<Record<TypeImage, (octets: string) => boolean>> = {
  png: (o) => o.startsWith('\x89PNG\r\n\x1a\n'),
  jpeg: (o) => o.startsWith('\xff\xd8\xff'),
  webp: (o) => o.startsWith('RIFF') && o.slice(8, 12) === 'WEBP',
};

/** The URL itself when it is a base64 data URL of one of the given image types, else null. */
export function imageSure(url: unknown, types: readonly TypeImage[]): string | null {
  if (typeof url !== 'string') return null;
  const morceaux = DATA_URL_IMAGE.exec(url);
  if (!morceaux) return null;
  const type = morceaux[1] as TypeImage;
  const donnees = morceaux[2];
  if (!types.includes(type) || donnees.length % 4 !== 0) return null;
  try {
    return SIGNATURES[type](atob(donnees.slice(0, 16))) ? url : null;
  } catch {
    return null;
  }
}

export interface ImagesDocument {
  logo: string | null;
  signature: string | null;
  cachet: string | null;
}

interface StructureImages {
  afficherLogo?: boolean;
  logoDataUrl?: string;
  apposerSignature?: boolean;
  signatureDataUrl?: string;
  apposerCachet?: boolean;
  cachetDataUrl?: string;
}

/** The organisation's images a document draws: switched on, present and safe. */
export function imagesDocument(structure: StructureImages, types: readonly TypeImage[]): ImagesDocument {
  return {
    logo: structure.afficherLogo ? imageSure(structure.logoDataUrl, types) : null,
    signature: structure.apposerSignature ? imageSure(structure.signatureDataUrl, types) : null,
    cachet: structure.apposerCachet ? imageSure(structure.cachetDataUrl, types) : null,
  };
}
