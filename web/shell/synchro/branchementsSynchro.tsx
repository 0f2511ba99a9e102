// Sync packages and conflicts as the root plugs them in: its operations, which
// the team screen's buttons and the collaborator's loop call, and the dialog.
import type { ChangeEvent } from 'react';
import type { ConflitSynchronisation } from '../../foundation/synchro/fusion';
import type { ContexteRacine } from '../etat/contexteRacine';
import { dialogueConflitsOuvert, nombreConflitsReportes } from './conflitsRacine';
import { BanniereConflitsEnAttente } from './LigneConflitsEnAttente';
import { ModaleConflitsSync } from './ModaleConflitsSync';
import { exporterPaquetSync, importerPaquetSync } from './operationsPaquet';
import type { ChoixConflit } from '../services/synchro/reglementConflit';
import { resoudreConflit, type RacineResolution } from './resolutionConflit';

/** The root as these operations see it; the other features' operations are read when called. */
export function racineSynchro(contexte: ContexteRacine): RacineResolution {
  return {
    lireEtat: contexte.lireEtat,
    mettreAJour: contexte.mettreAJour,
    synchroniserPosteMaitre: () => contexte.operations.synchroniserPosteMaitre(),
    rafraichirSnapshotCollaborateur: (jeton) => contexte.operations.rafraichirSnapshotCollaborateur(jeton),
  };
}

export interface OperationsSynchro {
  exporterPaquetSync(): Promise<void>;
  importerPaquetSync(evenement: ChangeEvent<HTMLInputElement>): Promise<void>;
  resoudreConflit(conflit: ConflitSynchronisation, choix: ChoixConflit): Promise<void>;
}

/** Bound to the latest context at each call. */
export function operationsSynchro(lireContexte: () => ContexteRacine): OperationsSynchro {
  return {
    exporterPaquetSync: () => exporterPaquetSync(racineSynchro(lireContexte())),
    importerPaquetSync: (evenement) => importerPaquetSync(racineSynchro(lireContexte()), evenement),
    resoudreConflit: (conflit, choix) => resoudreConflit(racineSynchro(lireContexte()), conflit, choix),
  };
}

/** "Reporter" puts the dialog off: the conflicts stay pending, kept, and the line says so. */
export function modaleConflits(contexte: ContexteRacine) {
  if (!dialogueConflitsOuvert(contexte.etat)) return null;
  return (
    <ModaleConflitsSync
      conflits={contexte.etat.conflitsSync}
      message={contexte.etat.messageConflits}
      onResoudre={(conflit, choix) => resoudreConflit(racineSynchro(contexte), conflit, choix)}
      onFermer={() => contexte.mettreAJour({ conflitsReportes: true, messageConflits: '' })}
    />
  );
}

/** The owner's line while the dialog is put off; a phone's is a row of its banner. */
export function banniereConflits(contexte: ContexteRacine) {
  return <BanniereConflitsEnAttente nombre={nombreConflitsReportes(contexte.etat)} onOuvrir={() => contexte.mettreAJour({ conflitsReportes: false })} />;
}
