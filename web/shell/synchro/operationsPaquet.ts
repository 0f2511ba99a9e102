// Export and import of sync packages from the team screen. Both report in the
// team screen's message; a second press while one runs starts nothing.
import type { ChangeEvent } from 'react';
import type { EtatServeurWifi } from '../../foundation/lan-controle/types';
import type { Compte } from '../../foundation/secrets/compte';
import type { EtatPartage } from '../etat/etatPartage';
import { exporterPaquet, importerPaquet } from '../services/synchro/echangePaquet';
import { identifiantCourtAppareil } from '../tableau/identifiantAppareil';
import { garderConflits, montrerConflits, type EtatConflitsRacine } from './conflitsRacine';

export interface EtatPaquetRacine extends EtatConflitsRacine {
  messageEquipe: string;
  paquetSyncEnCours: boolean;
  utilisateurCourant: Compte | null;
  etatServeurWifi: EtatServeurWifi;
}

export interface RacinePaquet<E extends EtatPaquetRacine = EtatPaquetRacine> extends EtatPartage<E> {
  /** The owner's sharing cycle, when it is plugged in: collaborators get the change at once. */
  synchroniserPosteMaitre?: () => void | Promise<void>;
}

export const auteurRacine = (etat: Pick<EtatPaquetRacine, 'utilisateurCourant'>) =>
  etat.utilisateurCourant?.identifiant || 'proprietaire';

export const MESSAGE_EXPORT_EN_COURS = 'Préparation du paquet de synchronisation…';
export const MESSAGE_IMPORT_EN_COURS = 'Import du paquet de synchronisation en cours…';

/** Runs one package job at a time, saying it is working; a job asked for while one runs is dropped. */
async function unSeulTravail(racine: RacinePaquet, enCours: string, travail: () => Promise<void>): Promise<void> {
  if (racine.lireEtat().paquetSyncEnCours) return;
  racine.mettreAJour({ paquetSyncEnCours: true, messageEquipe: enCours });
  try {
    await travail();
  } finally {
    racine.mettreAJour({ paquetSyncEnCours: false });
  }
}

/** Changes made here reach collaborators at once while sharing is on. */
export function partagerChangement(racine: RacinePaquet): void {
  if (racine.lireEtat().etatServeurWifi.actif) void racine.synchroniserPosteMaitre?.();
}

export function exporterPaquetSync(racine: RacinePaquet): Promise<void> {
  return unSeulTravail(racine, MESSAGE_EXPORT_EN_COURS, async () => {
    racine.mettreAJour({ messageEquipe: await exporterPaquet(identifiantCourtAppareil() ?? '') });
  });
}

export function importerPaquetSync(racine: RacinePaquet, evenement: ChangeEvent<HTMLInputElement>): Promise<void> {
  const champ = evenement.target;
  const fichier = champ.files?.[0];
  // Emptied at once, so the same file can be chosen again.
  champ.value = '';
  if (!fichier) return Promise.resolve();
  return importerFichierPaquet(racine, fichier);
}

export function importerFichierPaquet(racine: RacinePaquet, fichier: Blob): Promise<void> {
  return unSeulTravail(racine, MESSAGE_IMPORT_EN_COURS, async () => {
    const { message, conflits = [], magasinTouche } = await importerPaquet(fichier, auteurRacine(racine.lireEtat()));
    // Shown even when this computer could not keep them: the package file holds their other side.
    if (conflits.length > 0) await garderConflits(racine, conflits);
    racine.mettreAJour({ messageEquipe: message });
    montrerConflits(racine, conflits);
    if (magasinTouche) partagerChangement(racine);
  });
}
