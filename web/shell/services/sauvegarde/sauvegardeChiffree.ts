// What the backup dialog writes and reads: the content the shell puts in a
// backup, the file's name, the pass-phrase rule, the confirmation that names
// what a restore replaces, and every message the dialog shows.
import { configApplication } from '../../../foundation/configuration/configApplication';
import { restaurerSauvegarde, type ResultatRestauration } from '../../../foundation/exemples/restauration';
import { texteVersBase64 } from '../../../foundation/hote/base64';
import { enregistrerFichier, type ResultatFichier } from '../../../foundation/hote/fichiers';
import { texteErreur } from '../../../foundation/hote/hote';
import { modulesMetier } from '../../../foundation/modules/catalogue';
import {
  chiffrerSauvegarde,
  dechiffrerSauvegarde,
  type ApercuRestauration,
  type ContenuSauvegarde,
  type EnveloppeSauvegarde,
} from '../../../foundation/sauvegarde/sauvegarde';
import { iterationsPbkdf2 } from '../../../foundation/secrets/hachage';
import { lireTablesFiches } from '../../../foundation/store/lectureFiches';
import { estObjet, type Structure } from '../../../foundation/store/types';

export const LONGUEUR_MIN_PHRASE = 6;
export const MESSAGE_PHRASE_COURTE = 'La phrase secrète doit contenir au moins 6 caractères.';
export const MESSAGE_SAUVEGARDE_INVALIDE = 'Phrase secrète incorrecte ou fichier de sauvegarde invalide.';
export const MESSAGE_PAS_JSON =
  "Ce fichier n'est pas une sauvegarde chiffrée lisible : choisissez un fichier « .talmor.json » créé par l'export de sauvegarde.";
export const MESSAGE_ECHEC_EXPORT = 'Échec de la sauvegarde.';

export function phraseAcceptee(phrase: string): boolean {
  return phrase.length >= LONGUEUR_MIN_PHRASE;
}

/** "tvx-sauvegarde-" + milliseconds + ".talmor.json": two exports never share a name. */
export function nomFichierSauvegarde(maintenantMs: number = Date.now()): string {
  return `${configApplication.prefixeHwid.toLowerCase()}-sauvegarde-${maintenantMs}.talmor.json`;
}

/** The identity in memory and every record of each module table, samples and training included. */
export async function construireContenuSauvegarde(structure: Structure, maintenant: Date = new Date()): Promise<ContenuSauvegarde> {
  return {
    application: configApplication.identifiantPaquet,
    exporte_le: maintenant.toISOString(),
    structure,
    ...(await lireTablesFiches()),
  };
}

/** Builds, encrypts and saves a backup; throws on a build or encryption failure, reports the save's own result. */
export async function exporterSauvegarde(
  structure: Structure,
  phrase: string,
  iterations: number = iterationsPbkdf2,
): Promise<ResultatFichier> {
  const contenu = await construireContenuSauvegarde(structure);
  const enveloppe = await chiffrerSauvegarde(contenu, phrase, iterations);
  const texte = JSON.stringify(enveloppe, null, 2);
  return enregistrerFichier(nomFichierSauvegarde(), 'application/json', texteVersBase64(texte), false);
}

export function messageExport(resultat: ResultatFichier): string {
  return resultat.ok ? `Sauvegarde chiffrée AES-256-GCM créée. ${resultat.message}` : resultat.message;
}

/** Parses and decrypts a chosen file; the error says which of the two failed. */
export async function lireSauvegarde(fichierTexte: string, phrase: string): Promise<ContenuSauvegarde> {
  let enveloppe: unknown;
  try {
    enveloppe = JSON.parse(fichierTexte);
  } catch {
    throw new Error(MESSAGE_PAS_JSON);
  }
  if (!estObjet(enveloppe)) throw new Error(MESSAGE_PAS_JSON);
  let contenu: ContenuSauvegarde;
  try {
    contenu = await dechiffrerSauvegarde(enveloppe as unknown as EnveloppeSauvegarde, phrase);
  } catch {
    throw new Error(MESSAGE_SAUVEGARDE_INVALIDE);
  }
  if (!estObjet(contenu)) throw new Error(MESSAGE_SAUVEGARDE_INVALIDE);
  return contenu;
}

function dateExport(valeur: unknown): string | undefined {
  if (typeof valeur !== 'string') return undefined;
  const date = new Date(valeur);
  if (Number.isNaN(date.getTime())) return undefined;
  const deux = (n: number) => String(n).padStart(2, '0');
  return `${deux(date.getDate())}/${deux(date.getMonth() + 1)}/${date.getFullYear()} à ${deux(date.getHours())}:${deux(date.getMinutes())}`;
}

export function apercuRestauration(contenu: ContenuSauvegarde): ApercuRestauration {
  const modules = modulesMetier
    .filter((module) => Array.isArray(contenu[module.table]))
    .map((module) => ({ nom: module.nom, fiches: (contenu[module.table] as unknown[]).length }));
  const structure = estObjet(contenu.structure) ? contenu.structure : undefined;
  return {
    modules,
    ...(structure ? { nomOrganisme: typeof structure.nomOrganisme === 'string' ? structure.nomOrganisme : '' } : {}),
    ...(dateExport(contenu.exporte_le) ? { exporteLe: dateExport(contenu.exporte_le) } : {}),
  };
}

export const fichesLibelle = (n: number) => `${n} fiche${n > 1 ? 's' : ''}`;

/** Restores in one transaction; a failure leaves every table as it was and says why. */
export async function restaurerContenu(contenu: ContenuSauvegarde, utilisateur: string): Promise<ResultatRestauration> {
  try {
    return await restaurerSauvegarde(contenu, utilisateur);
  } catch (erreur) {
    const raison = texteErreur(erreur).replace(/[.\s]+$/, '');
    throw new Error(`La restauration a échoué : ${raison}. Vos données n'ont pas été modifiées.`, { cause: erreur });
  }
}

export function messageRestauration(resultat: ResultatRestauration): string {
  return `Sauvegarde restaurée : ${resultat.tablesRestaurees} module(s), ${resultat.lignesRestaurees} fiche(s).`;
}
