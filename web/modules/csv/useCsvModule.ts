// The module screen's CSV export and import: the file save, the file read and the rows'
// journalled writes; its sentences are the write path's (`ecritures/messages.ts`).
import { useRef, useState, type ChangeEvent } from 'react';
import { decoderTexteCsv } from '../../documents';
import { dateDuJour } from '../../foundation/dates/dates';
import { texteVersBase64 } from '../../foundation/hote/base64';
import { enregistrerFichier } from '../../foundation/hote/fichiers';
import type { DescripteurModule, ValeursFiche } from '../../foundation/modules/types';
import type { FicheDonnee } from '../../foundation/store/fiches';
import { lireFichierOctets } from '../../interface/lectureFichier';
import { messageExportCsv, messageFinImport, messageProgressionImport, messagesCsv } from '../ecritures/messages';
import type { BilanEnregistrements } from '../types';
import { fichesDuCsv, nomFichierCsv, texteCsvModule, TYPE_FICHIER_CSV } from './formatCsv';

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
