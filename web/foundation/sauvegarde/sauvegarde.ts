// Encrypted backups: the store's business content, encrypted with AES-256-GCM under a
// key derived from the user's pass phrase with PBKDF2-HMAC-SHA-256.
import type { Structure } from '../store/types';
import { octetsAleatoires, octetsUtf8, subtilRequis } from '../secrets/crypto';
import { iterationsPbkdf2 } from '../secrets/hachage';

/** The plaintext: the identity and one list of records per module table, in catalogue order. */
export interface ContenuSauvegarde {
  application: string;
  exporte_le: string;
  structure: Structure;
  [table: string]: unknown;
}

/** The file's JSON object. */
/** What a restore of this content replaces, for the confirmation the user reads first. */
export interface ApercuRestauration {
  modules: { nom: string; fiches: number }[];
  /** The organisation name the backup brings, when it holds an identity. */
  nomOrganisme?: string;
  /** The backup's date, "JJ/MM/AAAA à HH:MM", when readable. */
  exporteLe?: string;
}

export interface EnveloppeSauvegarde {
  version: number;
  algorithme: string;
  kdf: string;
  iterations: number;
  /** 16 salt bytes, one number per byte. */
  sel: number[];
  /** 12 initialisation-vector bytes. */
  iv: number[];
  /** The ciphertext followed by the 16-byte authentication tag. */
  donnees: number[];
}

export const MESSAGE_PHRASE_COURTE = 'La phrase de sauvegarde doit contenir au moins 6 caractères.';
const MESSAGE_DECHIFFREMENT = 'Phrase de sauvegarde incorrecte, ou fichier de sauvegarde modifié ou abîmé.';
const USAGE = 'La sauvegarde chiffrée';

/** An AES-256-GCM key from the phrase's UTF-8 bytes (as typed), not extractable. */
export async function deriverCleSauvegarde(
  phrase: string,
  sel: Uint8Array,
  iterations: number = iterationsPbkdf2,
): Promise<CryptoKey> {
  const subtil = subtilRequis(USAGE);
  const base = await subtil.importKey('raw', octetsUtf8(phrase), 'PBKDF2', false, ['deriveKey']);
  return subtil.deriveKey(
    { name: 'PBKDF2', hash: 'SHA-256', salt: sel, iterations },
    base,
    { name: 'AES-GCM', length: 256 },
    false,
    ['encrypt', 'decrypt'],
  );
}

export async function chiffrerSauvegarde(
  contenu: ContenuSauvegarde,
  phrase: string,
  iterations: number = iterationsPbkdf2,
): Promise<EnveloppeSauvegarde> {
  if (typeof phrase !== 'string' || phrase.length < 6) throw new Error(MESSAGE_PHRASE_COURTE);
  const sel = octetsAleatoires(16);
  const iv = octetsAleatoires(12);
  const cle = await deriverCleSauvegarde(phrase, sel, iterations);
  const clair = octetsUtf8(JSON.stringify(contenu));
  const chiffre = await subtilRequis(USAGE).encrypt({ name: 'AES-GCM', iv, tagLength: 128 }, cle, clair);
  return {
    version: 1,
    algorithme: 'AES-256-GCM',
    kdf: 'PBKDF2-SHA-256',
    iterations,
    sel: [...sel],
    iv: [...iv],
    donnees: [...new Uint8Array(chiffre)],
  };
}

/** A list of byte values as bytes; anything else is a damaged file. */
function octetsDe(valeur: unknown, nom: string): Uint8Array {
  const estOctet = (n: unknown) => Number.isInteger(n) && (n as number) >= 0 && (n as number) <= 255;
  if (!Array.isArray(valeur) || !valeur.every(estOctet)) {
    throw new Error(`Fichier de sauvegarde abîmé : « ${nom} » n'est pas une liste d'octets.`);
  }
  return new Uint8Array(valeur);
}

/** Decrypts an envelope; a wrong phrase or any change of the file is refused. */
export async function dechiffrerSauvegarde(enveloppe: EnveloppeSauvegarde, phrase: string): Promise<ContenuSauvegarde> {
  const sel = octetsDe(enveloppe?.sel, 'sel');
  const iv = octetsDe(enveloppe.iv, 'iv');
  const donnees = octetsDe(enveloppe.donnees, 'donnees');
  const iterations = enveloppe.iterations || iterationsPbkdf2;
  const subtil = subtilRequis(USAGE);
  let clair: ArrayBuffer;
  try {
    const cle = await deriverCleSauvegarde(phrase, sel, iterations);
    clair = await subtil.decrypt({ name: 'AES-GCM', iv, tagLength: 128 }, cle, donnees);
  } catch (erreur) {
    throw new Error(MESSAGE_DECHIFFREMENT, { cause: erreur });
  }
  try {
    return JSON.parse(new TextDecoder().decode(clair)) as ContenuSauvegarde;
  } catch (erreur) {
    throw new Error("Le contenu déchiffré de la sauvegarde n'est pas un document JSON lisible.", { cause: erreur });
  }
}
