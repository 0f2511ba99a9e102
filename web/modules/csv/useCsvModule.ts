// The module screen's CSV export and import: the file save, the file read, the rows'
// journalled writes and the messages.
import { useRef, useState, type ChangeEvent } from 'react';
import { decoderTexteCsv, formaterNombreFrancais } from '../../documents';
import { dateDuJour } from '../../foundation/dates/dates';
import { texteVersBase64 } from '../../foundation/hote/base64';
import { enregistrerFichier } from '../../foundation/hote/fichiers';
import type { DescripteurModule, ValeursFiche } from '../../foundation/modules/types';
import type { FicheDonnee } from '../../foundation/store/fiches';
import { lireFichierOctets } from '../../interface/lectureFichier';
import type { BilanEnregistrements } from '../ecritures/ecritures';
import { fichesDuCsv, nomFichierCsv, texteCsvModule, TYPE_FICHIER_CSV } from './formatCsv';

export const messagesCsv = {
  aucuneDonnee: 'Le fichier CSV ne contient aucune donnée à importer.',
  illisible: "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes.",
} as const;

export function messageExportCsv(nombre: number, ok: boolean, messageEnregistrement: string): string {
  return ok ? `${nombre} ligne(s) CSV exportée(s). ${messageEnregistrement}` : messageEnregistrement;
}

export function messageImportCsv(nombre: number): string {
  return `${nombre} ligne(s) importée(s) depuis le fichier CSV.`;
}

/** How far a running import is, "Import : 4 000 / 10 000 lignes". */
export function messageProgressionImport(faites: number, total: number): string {
  return `Import : ${formaterNombreFrancais(faites, 0)} / ${formaterNombreFrancais(total, 0)} lignes`;
}

/** Why an import stopped half-way: saving failed, which is no fault of the file. */
const causesEchec = {
  base: "Échec de l'enregistrement dans la base locale",
  envoi: "Échec de l'envoi à l'appareil maître",
} as const;

/**
 * The banner once the rows are written: how many were, how many the owner's computer
 * refused, and, when saving failed, that the import stopped there.
 */
export function messageFinImport({ ecrites, refusees, echec }: BilanEnregistrements): string {
  const fin = echec
    ? `${causesEchec[echec]} : import arrêté après ${ecrites} ligne(s) enregistrée(s), les suivantes n'ont pas été importées.`
    : messageImportCsv(ecrites);
  const conseil = echec === 'base' ? " Libérez de l'espace disque ou fermez les autres fenêtres du programme." : '';
  return refusees > 0 ? `${fin}${conseil} ${refusees} ligne(s) refusée(s) par l'appareil maître.` : `${fin}${conseil}`;
}

interface Options {
  config: DescripteurModule;
  /** Writes the new records, stopping at the first failure (the screen's write road), telling how many are done. */
  enregistrer: (
    table: string,
    records: readonly FicheDonnee[],
    onProgression: (faites: number) => void,
  ) => Promise<BilanEnregistrements>;
  afficherMessage: (texte: string) => void;
  /** Reloads the list and tells the shell. */
  apresImport: () => Promise<void>;
}

export function useCsvModule({ config, enregistrer, afficherMessage, apresImport }: Options) {
  const [importEnCours, setImportEnCours] = useState(false);
  const enCours = useRef(false);

  const exporterCsvModule = async (records: readonly ValeursFiche[]) => {
    if (records.length === 0) return;
    const texte = texteCsvModule(config, records);
    const resultat = await enregistrerFichier(nomFichierCsv(config.id, dateDuJour()), TYPE_FICHIER_CSV, texteVersBase64(texte), false);
    afficherMessage(messageExportCsv(records.length, resultat.ok, resultat.message));
  };

  const importerCsvModule = async (evenement: ChangeEvent<HTMLInputElement>) => {
    const champ = evenement.target;
    const fichier = champ.files?.[0];
    champ.value = '';
    // A second pick while rows are still being written starts nothing.
    if (!fichier || enCours.current) return;
    enCours.current = true;
    setImportEnCours(true);
    try {
      let fiches: ValeursFiche[];
      try {
        fiches = fichesDuCsv(config, decoderTexteCsv(await lireFichierOctets(fichier)));
      } catch {
        afficherMessage(messagesCsv.illisible);
        return;
      }
      if (fiches.length === 0) {
        afficherMessage(messagesCsv.aucuneDonnee);
        return;
      }
      const bilan = await enregistrer(config.table, fiches as FicheDonnee[], (faites) => {
        if (faites < fiches.length) afficherMessage(messageProgressionImport(faites, fiches.length));
      });
      // After a failure too: the list then shows the rows that were written.
      await apresImport();
      afficherMessage(messageFinImport(bilan));
    } finally {
      enCours.current = false;
      setImportEnCours(false);
    }
  };

  return { exporterCsvModule, importerCsvModule, importEnCours };
}
