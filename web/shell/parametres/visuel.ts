// Logo, signature and stamp images. The file picker's filter is only a hint: the
// bytes decide the type, a size cap keeps the identity (which travels in every
// backup and LAN snapshot) small, and what is stored is a data URL rebuilt from
// the bytes, never the file's own name or type.
import { octetsVersBase64 } from '../../foundation/hote/base64';
import { lireFichierOctets } from '../../interface/lectureFichier';

export const TAILLE_MAX_VISUEL_OCTETS = 1_048_576;

export type ResultatVisuel = { ok: true; dataUrl: string } | { ok: false; message: string };

export const MESSAGE_VISUEL_ILLISIBLE = 'Impossible de charger ce fichier image.';
export const MESSAGE_VISUEL_FORMAT =
  "Ce fichier n'est pas une image PNG, JPEG ou WebP : choisissez une image enregistrée dans l'un de ces formats.";
export const MESSAGE_VISUEL_TROP_LOURD =
  'Image trop lourde : choisissez une image PNG, JPEG ou WebP de 1 Mo au plus.';
const MESSAGE_VISUEL_VIDE = 'Ce fichier image est vide.';

const commencePar = (octets: Uint8Array, signature: readonly number[], decalage = 0) =>
  octets.length >= decalage + signature.length && signature.every((octet, i) => octets[decalage + i] === octet);

const ascii = (texte: string) => [...texte].map((c) => c.charCodeAt(0));

/** The image type told by the file's first bytes, or null. */
export function typeImageParOctets(octets: Uint8Array): 'image/png' | 'image/jpeg' | 'image/webp' | null {
  if (commencePar(octets, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) return 'image/png';
  if (commencePar(octets, [0xff, 0xd8, 0xff])) return 'image/jpeg';
  if (commencePar(octets, ascii('RIFF')) && commencePar(octets, ascii('WEBP'), 8)) return 'image/webp';
  return null;
}

export function visuelDepuisOctets(octets: Uint8Array): ResultatVisuel {
  if (octets.length === 0) return { ok: false, message: MESSAGE_VISUEL_VIDE };
  if (octets.length > TAILLE_MAX_VISUEL_OCTETS) return { ok: false, message: MESSAGE_VISUEL_TROP_LOURD };
  const type = typeImageParOctets(octets);
  if (!type) return { ok: false, message: MESSAGE_VISUEL_FORMAT };
  return { ok: true, dataUrl: `data:${type};base64,${octetsVersBase64(octets)}` };
}

/** Reads a chosen file and checks it; a file too large is refused before it is read. */
export async function lireVisuel(fichier: Blob): Promise<ResultatVisuel> {
  if (fichier.size > TAILLE_MAX_VISUEL_OCTETS) return { ok: false, message: MESSAGE_VISUEL_TROP_LOURD };
  let octets: Uint8Array;
  try {
    octets = await lireFichierOctets(fichier);
  } catch {
    return { ok: false, message: MESSAGE_VISUEL_ILLISIBLE };
  }
  return visuelDepuisOctets(octets);
}

/** The identity's image keys and the flag that puts each on documents. */
export type CleVisuel = 'logoDataUrl' | 'signatureDataUrl' | 'cachetDataUrl';
export type CleDrapeauVisuel = 'afficherLogo' | 'apposerSignature' | 'apposerCachet';
