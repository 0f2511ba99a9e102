// Export and import of sync packages from the team screen. Both report in the
// team screen's message; a second press while one runs starts nothing.
import type { ChangeEvent } from 'react';
import { enregistrerFichier } from '../../foundation/hote/fichiers';
import { texteVersBase64 } from '../../foundation/hote/base64';
import { modulesMetier } from '../../foundation/modules/catalogue';
import type { FicheModule } from '../../foundation/modules/types';
import type { EtatServeurWifi } from '../../foundation/lan-controle/types';
import type { Compte } from '../../foundation/secrets/compte';
import { baseLocale } from '../../foundation/store/base';
import { appliquerTombstones, lireTombstones } from '../../foundation/store/tombstones';
import { fusionnerPaquet, type ConflitSynchronisation } from '../../foundation/synchro/fusion';
import type { EtatPartage } from '../etat/etatPartage';
import { lireFichierTexte } from '../../interface/lectureFichier';
import { identifiantCourtAppareil } from '../tableau/identifiantAppareil';
import {
  construirePaquet,
  lirePaquet,
  messageExport,
  messageImport,
  MESSAGE_PAQUET_INVALIDE,
  MESSAGE_PAQUET_TROP_LOURD,
  nomFichierPaquet,
  serialiserPaquet,
  TAILLE_MAX_PAQUET_OCTETS,
  type PaquetLu,
} from './paquetSynchronisation';

export interface EtatPaquetRacine {
  messageEquipe: string;
  paquetSyncEnCours: boolean;
  utilisateurCourant: Compte | null;
  conflitsSync: ConflitSynchronisation[];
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

async function lireTablesEtTombstones() {
  const tables = modulesMetier.map((module) => module.table);
  return baseLocale.transaction('r', [...tables, 'meta'], async () => {
    const contenu: Record<string, FicheModule[]> = {};
    for (const table of tables) contenu[table] = await baseLocale.tableFiches(table).toArray();
    return { tables: contenu, tombstones: await lireTombstones() };
  });
}

export function exporterPaquetSync(racine: RacinePaquet): Promise<void> {
  return unSeulTravail(racine, MESSAGE_EXPORT_EN_COURS, async () => {
    let message: string;
    try {
      const { tables, tombstones } = await lireTablesEtTombstones();
      const instant = new Date();
      const paquet = construirePaquet(tables, tombstones, identifiantCourtAppareil() ?? '', instant);
      const texte = serialiserPaquet(paquet);
      const resultat = await enregistrerFichier(nomFichierPaquet(instant.getTime()), 'application/json', texteVersBase64(texte), false);
      message = resultat.ok ? messageExport(paquet.tombstones.length, resultat.message) : resultat.message;
    } catch {
      message = "Lecture des données locales impossible : le paquet de synchronisation n'a pas été créé.";
    }
    racine.mettreAJour({ messageEquipe: message });
  });
}

interface FusionTables {
  ajoutes: number;
  misAJour: number;
  conflits: ConflitSynchronisation[];
}

/**
 * Merges every table of the package in one store transaction, so a failing
 * write leaves no table half imported. Records are written as received.
 */
function fusionnerTables(tables: PaquetLu['tables']): Promise<FusionTables> {
  const noms = [...tables.keys()];
  const bilan: FusionTables = { ajoutes: 0, misAJour: 0, conflits: [] };
  if (noms.length === 0) return Promise.resolve(bilan);
  return baseLocale.transaction('rw', noms, async () => {
    for (const [table, recues] of tables) {
      const fiches = baseLocale.tableFiches(table);
      const { ajoutes, remplaces, conflits } = fusionnerPaquet(await fiches.toArray(), recues, table);
      await fiches.bulkPut([...ajoutes, ...remplaces]);
      bilan.ajoutes += ajoutes.length;
      bilan.misAJour += remplaces.length;
      bilan.conflits.push(...(conflits as ConflitSynchronisation[]));
    }
    return bilan;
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
    if (fichier.size > TAILLE_MAX_PAQUET_OCTETS) {
      racine.mettreAJour({ messageEquipe: MESSAGE_PAQUET_TROP_LOURD });
      return;
    }
    let lecture;
    try {
      lecture = lirePaquet(await lireFichierTexte(fichier));
    } catch {
      racine.mettreAJour({ messageEquipe: MESSAGE_PAQUET_INVALIDE });
      return;
    }
    if (!lecture.ok) {
      racine.mettreAJour({ messageEquipe: lecture.message });
      return;
    }
    try {
      const { tables, tombstones } = lecture.paquet;
      const supprimes = await appliquerTombstones(tombstones, auteurRacine(racine.lireEtat()));
      const { ajoutes, misAJour, conflits } = await fusionnerTables(tables);
      racine.mettreAJour((etat) => ({
        conflitsSync: [...etat.conflitsSync, ...conflits],
        messageEquipe: messageImport({ ajoutes, misAJour, supprimes, conflits: conflits.length }),
      }));
    } catch {
      racine.mettreAJour({ messageEquipe: MESSAGE_PAQUET_INVALIDE });
    }
    partagerChangement(racine);
  });
}
