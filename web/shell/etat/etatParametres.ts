// The settings screen's state and its encrypted-backup dialog.
import type { ApercuRestauration, ContenuSauvegarde } from '../../foundation/sauvegarde/sauvegarde';
import { lirePreferencesOrientation, type PreferencesOrientation } from '../../documents/page/preferencesOrientation';

export type RubriqueParametres = 'tous' | 'identite' | 'visuels' | 'orientation' | 'affichage';

export interface EtatModaleSauvegarde {
  mode: 'export' | 'import';
  fichierTexte: string;
  phrase: string;
  erreur: string;
  /** A long step is running: the dialog shows it and a second press starts nothing. */
  enCours: boolean;
  /** Import: the decrypted backup, waiting for the user to confirm what it replaces. */
  aConfirmer?: { contenu: ContenuSauvegarde; apercu: ApercuRestauration };
}

export interface EtatParametres {
  rubriqueParametres: RubriqueParametres;
  messageParametres: string;
  preferencesOrientationCourantes: PreferencesOrientation;
  /** The encrypted-backup dialog's state; open while not null. */
  etatModaleSauvegarde: EtatModaleSauvegarde | null;
}

/** Read at mount: the documents' stored orientations. */
export function etatParametresInitial(): EtatParametres {
  return {
    rubriqueParametres: 'tous',
    messageParametres: '',
    preferencesOrientationCourantes: lirePreferencesOrientation(),
    etatModaleSauvegarde: null,
  };
}
