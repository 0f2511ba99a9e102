// The module screen's CSV export and import: the file save, the file read, one journalled
// write per imported row and the messages.
import { useRef, useState, type ChangeEvent } from 'react';
import { decoderTexteCsv } from '../../documents';
import { dateDuJour } from '../../foundation/dates/dates';
import { texteVersBase64 } from '../../foundation/hote/base64';
import { enregistrerFichier } from '../../foundation/hote/fichiers';
import type { DescripteurModule, ValeursFiche } from '../../foundation/modules/types';
import type { FicheDonnee } from '../../foundation/store/fiches';
import type { ResultatEcriture } from '../types';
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

/** An import stopped by an error: the rows saved before it are kept, and the user is told how many. */
export function messageImportInterrompu(nombre: number): string {
  return `${messagesCsv.illisible} ${nombre} ligne(s) enregistrée(s) avant l'arrêt.`;
}

interface Options {
  config: DescripteurModule;
  appliquer: (table: string, record: FicheDonnee, baseVersion?: number) => Promise<ResultatEcriture>;
  afficherMessage: (texte: string) => void;
  /** Reloads the list and tells the shell. */
  apresImport: () => Promise<void>;
}

function lireFichier(fichier: File): Promise<Uint8Array> {
  return new Promise((fin, echec) => {
    const lecteur = new FileReader();
    lecteur.onload = () => fin(new Uint8Array(lecteur.result as ArrayBuffer));
    lecteur.onerror = () => echec(lecteur.error);
    lecteur.readAsArrayBuffer(fichier);
  });
}

export function useCsvModule({ config, appliquer, afficherMessage, apresImport }: Options) {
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
    let enregistrees = 0;
    try {
      const fiches = fichesDuCsv(config, decoderTexteCsv(await lireFichier(fichier)));
      if (fiches.length === 0) {
        afficherMessage(messagesCsv.aucuneDonnee);
        return;
      }
      try {
        for (const fiche of fiches) {
          if ((await appliquer(config.table, fiche as FicheDonnee)).ok) enregistrees += 1;
        }
      } catch {
        await apresImport().catch(() => undefined);
        afficherMessage(messageImportInterrompu(enregistrees));
        return;
      }
      await apresImport();
      afficherMessage(messageImportCsv(enregistrees));
    } catch {
      afficherMessage(messagesCsv.illisible);
    } finally {
      enCours.current = false;
      setImportEnCours(false);
    }
  };

  return { exporterCsvModule, importerCsvModule, importEnCours };
}
