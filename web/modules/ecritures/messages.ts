// What the module screen says of a record's way: a save by the form, a row of a CSV
// import, a write sent to the owner's computer, a deletion. The texts are read here only.
import { formaterNombreFrancais } from '../../documents';
import type { BilanEnregistrements } from '../types';

export const messagesFormulaire = {
  enregistrementRefuse: 'Rôle Lecteur : enregistrement refusé (lecture seule).',
  nonApplique: 'Enregistrement non appliqué.',
  modifie: 'Modifications enregistrées.',
  cree: 'Enregistrement créé avec succès.',
  echecEcriture:
    "Enregistrement impossible : l'écriture a échoué et rien n'a été enregistré. Vos saisies restent dans le formulaire ; réessayez.",
  brouillonPerdu:
    "Brouillon non conservé : le stockage de ce navigateur est plein ou refusé. Vos saisies restent à l'écran ; enregistrez la fiche pour ne pas les perdre.",
} as const;

export const messagesEcriture = {
  conflit: 'Conflit détecté : choisissez la version dans la fenêtre de résolution.',
  conflitNonGarde:
    "Conflit détecté, mais cet appareil n'a pas pu le garder : rien n'a été enregistré et vos saisies restent dans le formulaire. Réessayez ; si cela recommence, libérez de l'espace disque.",
  horsLigne: 'Hors ligne : fiche enregistrée en brouillon et mise en attente de synchronisation.',
  refusEnregistrement: "Enregistrement refusé par l'appareil maître.",
  refusSuppression: "Suppression refusée par l'appareil maître.",
  echecEnregistrementLocal:
    "L'enregistrement n'a pas pu être écrit dans la base locale : rien n'a été enregistré. Réessayez ; si cela recommence, fermez les autres fenêtres du programme ou libérez de l'espace disque.",
  echecSuppressionLocale:
    "La suppression n'a pas pu être écrite dans la base locale : rien n'a été supprimé. Réessayez ; si cela recommence, fermez les autres fenêtres du programme ou libérez de l'espace disque.",
  echecEnvoi: "L'appareil maître n'a pas pu être joint correctement : rien n'a été enregistré. Réessayez.",
  echecEnvoiSuppression: "L'appareil maître n'a pas pu être joint correctement : la suppression n'a pas été faite. Réessayez.",
} as const;

/** The banner after a deletion: the number of ids asked, offline ones counted as done. */
export function messageSuppression(nombre: number): string {
  return `${nombre} élément(s) supprimé(s) définitivement.`;
}

export const messageSuppressionInterdite = "Votre rôle ne permet pas la suppression d'enregistrements.";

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
