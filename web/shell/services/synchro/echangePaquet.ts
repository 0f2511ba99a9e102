// Export and import of a sync package: each gives the sentence the team
// screen shows, and an import the conflicts left for the user to settle.
import { enregistrerFichier } from '../../../foundation/hote/fichiers';
import { texteVersBase64 } from '../../../foundation/hote/base64';
import type { ConflitSynchronisation } from '../../../foundation/synchro/fusion';
import { fusionnerPaquetStocke, lireTablesEtTombstones } from '../../../foundation/synchro/fusionStockee';
import { lireFichierTexte } from '../../../interface/lectureFichier';
import {
  construirePaquet,
  lirePaquet,
  messageExport,
  messageImport,
  MESSAGE_IMPORT_MAGASIN,
  MESSAGE_PAQUET_INVALIDE,
  MESSAGE_PAQUET_TROP_LOURD,
  nomFichierPaquet,
  serialiserPaquet,
  TAILLE_MAX_PAQUET_OCTETS,
} from './paquetSynchronisation';

const MESSAGE_LECTURE_IMPOSSIBLE = "Lecture des données locales impossible : le paquet de synchronisation n'a pas été créé.";

/** Writes the package of this store's tables; gives the sentence to show. */
export async function exporterPaquet(appareilEmetteur: string): Promise<string> {
  try {
    const { tables, tombstones } = await lireTablesEtTombstones();
    const instant = new Date();
    const paquet = construirePaquet(tables, tombstones, appareilEmetteur, instant);
    const texte = serialiserPaquet(paquet);
    const resultat = await enregistrerFichier(nomFichierPaquet(instant.getTime()), 'application/json', texteVersBase64(texte), false);
    return resultat.ok ? messageExport(paquet.tombstones.length, resultat.message) : resultat.message;
  } catch {
    return MESSAGE_LECTURE_IMPOSSIBLE;
  }
}

/** The sentence to show, and the conflicts to add when the package was merged. */
export interface IssueImport {
  message: string;
  conflits?: ConflitSynchronisation[];
  /** The package changed the store: a running sharing cycle must hear of it. */
  magasinTouche: boolean;
}

/**
 * Checks the whole file, then applies its markers and merges its tables in `auteur`'s
 * name, in one store transaction: a store that gives way leaves nothing imported.
 */
export async function importerPaquet(fichier: Blob, auteur: string): Promise<IssueImport> {
  if (fichier.size > TAILLE_MAX_PAQUET_OCTETS) return { message: MESSAGE_PAQUET_TROP_LOURD, magasinTouche: false };
  let lecture;
  try {
    lecture = lirePaquet(await lireFichierTexte(fichier));
  } catch {
    return { message: MESSAGE_PAQUET_INVALIDE, magasinTouche: false };
  }
  if (!lecture.ok) return { message: lecture.message, magasinTouche: false };
  try {
    const { tables, tombstones } = lecture.paquet;
    const { conflits, ...bilan } = await fusionnerPaquetStocke(tables, tombstones, auteur);
    return { message: messageImport({ ...bilan, conflits: conflits.length }), conflits, magasinTouche: true };
  } catch {
    return { message: MESSAGE_IMPORT_MAGASIN, magasinTouche: false };
  }
}
