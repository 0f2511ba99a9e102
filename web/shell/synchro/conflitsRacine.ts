// The pending conflicts as the root holds them. A conflict leaves the list only
// when the user has chosen a version; "Reporter" and Back only put the dialog off.
// Each is kept where a reload finds it as soon as it arises.
import type { ConflitSynchronisation } from '../../foundation/synchro/fusion';
import { avecConflits } from '../../foundation/synchro/conflitsEnAttente';
import type { EtatPartage } from '../etat/etatPartage';
import { changerConflitsGardes, type LieuConflits } from '../services/synchro/conflitsGardes';

export interface EtatConflitsRacine extends LieuConflits {
  conflitsSync: ConflitSynchronisation[];
  /** The dialog was put off: the conflicts wait, and a line says so. */
  conflitsReportes: boolean;
}

/** The dialog shows the first pending conflict unless the user put it off. */
export function dialogueConflitsOuvert(etat: Pick<EtatConflitsRacine, 'conflitsSync' | 'conflitsReportes'>): boolean {
  return etat.conflitsSync.length > 0 && !etat.conflitsReportes;
}

/** How many conflicts the line says wait: none while the dialog shows them. */
export function nombreConflitsReportes(etat: Pick<EtatConflitsRacine, 'conflitsSync' | 'conflitsReportes'>): number {
  return etat.conflitsReportes ? etat.conflitsSync.length : 0;
}

/** Keeps the conflicts where a reload finds them; false when this device could not. */
export function garderConflits(racine: EtatPartage<EtatConflitsRacine>, conflits: readonly ConflitSynchronisation[]): Promise<boolean> {
  return changerConflitsGardes(racine.lireEtat(), (liste) => avecConflits(liste, conflits));
}

/** Adds the conflicts to the pending list and opens the dialog on it, even when it was put off. */
export function montrerConflits(racine: EtatPartage<EtatConflitsRacine>, conflits: readonly ConflitSynchronisation[]): void {
  if (conflits.length === 0) return;
  racine.mettreAJour((etat) => ({ conflitsSync: avecConflits(etat.conflitsSync, conflits), conflitsReportes: false }));
}

/** Keeps then shows a conflict whose local side exists nowhere else (a form's content); false, and not shown, when it could not be kept. */
export async function garderEtMontrerConflit(racine: EtatPartage<EtatConflitsRacine>, conflit: ConflitSynchronisation): Promise<boolean> {
  if (!(await garderConflits(racine, [conflit]))) return false;
  montrerConflits(racine, [conflit]);
  return true;
}
