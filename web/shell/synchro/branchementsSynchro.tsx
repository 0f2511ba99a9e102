// Sync packages and conflicts as the root plugs them in: its operations, which
// the team screen's buttons and the collaborator's loop call, and the dialog.
import type { ChangeEvent } from 'react';
import type { ConflitSynchronisation } from '../../foundation/synchro/fusion';
import type { ContexteRacine } from '../etat/contexteRacine';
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

export function modaleConflits(contexte: ContexteRacine) {
  const { conflitsSync } = contexte.etat;
  if (conflitsSync.length === 0) return null;
  return (
    <ModaleConflitsSync
      conflits={conflitsSync}
      onResoudre={(conflit, choix) => resoudreConflit(racineSynchro(contexte), conflit, choix)}
      onFermer={() => contexte.mettreAJour({ conflitsSync: [] })}
    />
  );
}
