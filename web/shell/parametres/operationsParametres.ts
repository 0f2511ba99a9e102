// The settings screen's operations on the root's state.
import type { ChangeEvent } from 'react';
import type { Orientation, TypeDocument } from '../../documents/modele/types';
import {
  enregistrerOrientation,
  lirePreferencesOrientation,
  reinitialiserOrientations,
  type PreferencesOrientation,
} from '../../documents/page/preferencesOrientation';
import { effacerExemples, genererExemples } from '../../foundation/exemples/exemples';
import type { Structure } from '../../foundation/store/types';
import type { EtatPartage } from '../etat/etatPartage';
import type { RubriqueParametres } from '../etat/etatParametres';
import { enregistrerStructure, type EtatStructureRacine, type RacineStructure } from './structure';
import { lireVisuel, MESSAGE_VISUEL_ILLISIBLE, type CleDrapeauVisuel, type CleVisuel } from './visuel';

export interface EtatParametresRacine extends EtatStructureRacine {
  rubriqueParametres: RubriqueParametres;
}

export const MESSAGE_VISUEL_IMPORTE = 'Visuel importé et activé pour vos documents A4.';
export const MESSAGE_MANUSCRIT =
  'Retour au manuscrit activé : vos documents laissent un espace libre pour signature manuelle.';

/** A tab press selects it, or shows every block again when it was already selected. */
export function choisirRubrique(racine: EtatPartage<EtatParametresRacine>, rubrique: RubriqueParametres): void {
  racine.mettreAJour(({ rubriqueParametres }) => ({ rubriqueParametres: rubriqueParametres === rubrique ? 'tous' : rubrique }));
}

/** An image the bytes show to be PNG, JPEG or WebP, under the size cap, stored and switched on. */
export async function importerVisuel(
  racine: RacineStructure,
  cleImage: CleVisuel,
  cleDrapeau: CleDrapeauVisuel,
  evenement: ChangeEvent<HTMLInputElement>,
): Promise<void> {
  const champ = evenement.target;
  const fichier = champ.files?.[0];
  champ.value = '';
  if (!fichier) return;
  const visuel = await lireVisuel(fichier);
  if (!visuel.ok) {
    racine.mettreAJour({ messageParametres: visuel.message });
    return;
  }
  const structure: Structure = { ...racine.lireEtat().structureCourante, [cleImage]: visuel.dataUrl, [cleDrapeau]: true };
  if (!(await enregistrerStructure(racine, structure, MESSAGE_VISUEL_IMPORTE))) {
    racine.mettreAJour({ messageParametres: MESSAGE_VISUEL_ILLISIBLE });
  }
}

/** Ticking a box stores the whole identity in memory with that flag. */
export function changerDrapeauVisuel(racine: RacineStructure, cle: CleDrapeauVisuel, valeur: boolean): Promise<boolean> {
  return enregistrerStructure(racine, { ...racine.lireEtat().structureCourante, [cle]: valeur });
}

/** Signature and stamp off, images kept, logo untouched. */
export function retourAuManuscrit(racine: RacineStructure): Promise<boolean> {
  const structure = { ...racine.lireEtat().structureCourante, apposerSignature: false, apposerCachet: false };
  return enregistrerStructure(racine, structure, MESSAGE_MANUSCRIT);
}

export type RacineExemples = EtatPartage<EtatParametresRacine>;

export const MESSAGE_EXEMPLES_NON_CREES = 'Échec de la création des exemples. Réessayez.';
export const MESSAGE_EXEMPLES_NON_SUPPRIMES = "Échec de l'effacement des exemples. Réessayez.";

/**
 * Runs one sample action and words its outcome. The counts follow the store, which
 * announces the samples of the modules done before a failure too.
 */
async function actionExemples(
  racine: RacineExemples,
  action: (utilisateur: string) => Promise<number>,
  reussite: (nombre: number) => string,
  echec: string,
): Promise<void> {
  racine.mettreAJour({ messageParametres: '' });
  let message: string;
  try {
    message = reussite(await action(racine.lireEtat().utilisateurCourant?.identifiant || 'proprietaire'));
  } catch {
    message = echec;
  }
  racine.mettreAJour({ messageParametres: message });
}

export function genererExemplesParametres(racine: RacineExemples): Promise<void> {
  return actionExemples(racine, genererExemples, (nombre) => `${nombre} exemples créés.`, MESSAGE_EXEMPLES_NON_CREES);
}

export function effacerExemplesParametres(racine: RacineExemples): Promise<void> {
  return actionExemples(
    racine,
    effacerExemples,
    (nombre) => `${nombre} exemples supprimés (vos fiches réelles sont préservées).`,
    MESSAGE_EXEMPLES_NON_SUPPRIMES,
  );
}

const NOMS_TYPES: Record<TypeDocument, string> = {
  fiche: 'des fiches individuelles',
  liste: 'des états récapitulatifs',
  vierge: 'des fiches vierges',
};

export interface EtatOrientationRacine {
  preferencesOrientationCourantes: PreferencesOrientation;
  messageParametres: string;
}

export function changerOrientationParametres(
  racine: EtatPartage<EtatOrientationRacine>,
  type: TypeDocument,
  orientation: Orientation,
): void {
  racine.mettreAJour({
    preferencesOrientationCourantes: enregistrerOrientation(type, orientation),
    messageParametres: `Orientation ${NOMS_TYPES[type]} enregistrée : ${orientation === 'landscape' ? 'Paysage' : 'Portrait'}.`,
  });
}

export function reinitialiserOrientationsParametres(racine: EtatPartage<EtatOrientationRacine>): void {
  racine.mettreAJour({
    preferencesOrientationCourantes: reinitialiserOrientations(),
    messageParametres: 'Orientations recommandées rétablies (Portrait pour fiches, Paysage pour états et fiches vierges).',
  });
}

/** Opening from a menu shows every tab and the orientations as stored now. */
export function ouvrirParametres(racine: EtatPartage<EtatParametresRacine & EtatOrientationRacine>): void {
  racine.mettreAJour({ rubriqueParametres: 'tous', preferencesOrientationCourantes: lirePreferencesOrientation() });
}
