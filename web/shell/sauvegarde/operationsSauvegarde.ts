// The backup dialog's operations on the root's state (Back closes the dialog).
// The pass phrase and the decrypted content live there only while it is open.
import type { ChangeEvent, FormEvent } from 'react';
import type { Compte } from '../../foundation/secrets/compte';
import { lireStructure, type Structure } from '../../foundation/store/types';
import { avisStructureRemplacee } from '../services/parametres/identite';
import type { EtatPartage } from '../etat/etatPartage';
import { lireFichierTexte } from '../../interface/lectureFichier';
import {
  apercuRestauration,
  exporterSauvegarde,
  lireSauvegarde,
  MESSAGE_ECHEC_EXPORT,
  MESSAGE_PHRASE_COURTE,
  MESSAGE_SAUVEGARDE_INVALIDE,
  messageExport,
  messageRestauration,
  phraseAcceptee,
  restaurerContenu,
} from '../services/sauvegarde/sauvegardeChiffree';
import type { EtatModaleSauvegarde } from '../etat/etatParametres';

export interface EtatSauvegardeRacine {
  etatModaleSauvegarde: EtatModaleSauvegarde | null;
  structureCourante: Structure;
  utilisateurCourant: Compte | null;
  messageParametres: string;
}

export type RacineSauvegarde = EtatPartage<EtatSauvegardeRacine>;

const nouvelEtat = (mode: EtatModaleSauvegarde['mode'], fichierTexte = ''): EtatModaleSauvegarde => ({
  mode,
  fichierTexte,
  phrase: '',
  erreur: '',
  enCours: false,
});

const texteDeErreur = (erreur: unknown, defaut: string) => (erreur instanceof Error && erreur.message) || defaut;

function modifier(racine: EtatPartage<EtatSauvegardeRacine>, champs: Partial<EtatModaleSauvegarde>) {
  racine.mettreAJour(({ etatModaleSauvegarde }) =>
    etatModaleSauvegarde ? { etatModaleSauvegarde: { ...etatModaleSauvegarde, ...champs } } : {},
  );
}

export function ouvrirExportSauvegarde(racine: EtatPartage<EtatSauvegardeRacine>): void {
  racine.mettreAJour({ etatModaleSauvegarde: nouvelEtat('export') });
}

export function fermerModaleSauvegarde(racine: EtatPartage<EtatSauvegardeRacine>): void {
  racine.mettreAJour({ etatModaleSauvegarde: null });
}

/** The settings' hidden file input: the same file chosen again fires again. */
export async function choisirFichierRestauration(
  racine: EtatPartage<EtatSauvegardeRacine>,
  evenement: ChangeEvent<HTMLInputElement>,
): Promise<void> {
  const champ = evenement.target;
  const fichier = champ.files?.[0];
  champ.value = '';
  if (!fichier) return;
  try {
    racine.mettreAJour({ etatModaleSauvegarde: nouvelEtat('import', await lireFichierTexte(fichier)) });
  } catch {
    racine.mettreAJour({ etatModaleSauvegarde: { ...nouvelEtat('import'), erreur: 'Lecture du fichier impossible.' } });
  }
}

export function changerPhraseSauvegarde(racine: EtatPartage<EtatSauvegardeRacine>, phrase: string): void {
  modifier(racine, { phrase, erreur: '' });
}

/** The dialog's submit: exports, or decrypts and asks for the restore's confirmation. */
export async function validerModaleSauvegarde(
  racine: EtatPartage<EtatSauvegardeRacine>,
  evenement?: FormEvent,
  iterations?: number,
): Promise<void> {
  evenement?.preventDefault();
  const etat = racine.lireEtat().etatModaleSauvegarde;
  if (!etat || etat.enCours || etat.aConfirmer) return;
  if (!phraseAcceptee(etat.phrase)) {
    modifier(racine, { erreur: MESSAGE_PHRASE_COURTE });
    return;
  }
  if (etat.mode === 'import' && etat.fichierTexte === '') return;
  modifier(racine, { enCours: true, erreur: '' });
  if (etat.mode === 'export') {
    try {
      const resultat = await exporterSauvegarde(racine.lireEtat().structureCourante, etat.phrase, iterations);
      racine.mettreAJour({ etatModaleSauvegarde: null, messageParametres: messageExport(resultat) });
    } catch (erreur) {
      modifier(racine, { enCours: false, erreur: texteDeErreur(erreur, MESSAGE_ECHEC_EXPORT) });
    }
    return;
  }
  try {
    const contenu = await lireSauvegarde(etat.fichierTexte, etat.phrase);
    modifier(racine, { enCours: false, aConfirmer: { contenu, apercu: apercuRestauration(contenu) } });
  } catch (erreur) {
    modifier(racine, { enCours: false, erreur: texteDeErreur(erreur, MESSAGE_SAUVEGARDE_INVALIDE) });
  }
}

/** The user confirmed: the restore runs in one transaction, so a failure changes nothing. */
export async function confirmerRestauration(racine: RacineSauvegarde): Promise<void> {
  const etat = racine.lireEtat().etatModaleSauvegarde;
  if (!etat?.aConfirmer || etat.enCours) return;
  modifier(racine, { enCours: true, erreur: '' });
  const utilisateur = racine.lireEtat().utilisateurCourant?.identifiant || 'proprietaire';
  try {
    const resultat = await restaurerContenu(etat.aConfirmer.contenu, utilisateur);
    const lue = resultat.structure ? lireStructure(resultat.structure) : null;
    if (lue) racine.mettreAJour({ structureCourante: lue.structure });
    const avis = lue ? avisStructureRemplacee(lue.remplaces) : '';
    racine.mettreAJour({ etatModaleSauvegarde: null, messageParametres: avis ? `${messageRestauration(resultat)} ${avis}` : messageRestauration(resultat) });
  } catch (erreur) {
    modifier(racine, { enCours: false, aConfirmer: undefined, erreur: texteDeErreur(erreur, MESSAGE_SAUVEGARDE_INVALIDE) });
  }
}
