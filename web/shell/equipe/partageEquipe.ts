// Starting and stopping LAN sharing from the team screen, and the snapshots
// the team actions hand to the running server, as the root runs them: the
// server stays on show as it is at each step.
import { estHoteNatif, texteErreur } from '../../foundation/hote/hote';
import { journaliser } from '../../foundation/journal/journal';
import { arreterServeurWifi } from '../../foundation/lan-controle/serveurWifi';
import type { EtatServeurWifi } from '../../foundation/lan-controle/types';
import { auteurProprietaire } from '../partage/decisionDemande';
import { demarrerServeurEquipe, lienRejoindre, publierSnapshotEquipe as publierSnapshot } from '../services/equipe/serveurEquipe';
import { etatServeurWifiInitial } from '../etat/etatDonnees';
import type { RacineEquipe } from './racineEquipe';

export const MESSAGE_HORS_HOTE =
  "Le serveur Wi-Fi local intégré s'exécute nativement sur l'application Windows (.exe) et Android (.apk). En aperçu navigateur, utilisez les paquets de synchronisation (.json) ou lancez l'application installée.";
export const MESSAGE_PARTAGE_ARRETE = 'Partage Wi-Fi local arrêté. Aucun appareil secondaire ne peut plus se connecter.';
export const MESSAGE_PARTAGE_ACTIF =
  "Partage d'équipe Wi-Fi actif. Invitez un collaborateur ci-dessous : il lui suffit de scanner le QR Code ou de taper les 6 chiffres.";
export const PREFIXE_ECHEC_DEMARRAGE = "Impossible de démarrer le partage d'équipe sur cet appareil : ";

/** Starts the server on a fresh snapshot; the invitation on show now points at the server. */
export async function demarrerPartage(racine: RacineEquipe): Promise<EtatServeurWifi> {
  const etat = await demarrerServeurEquipe(racine.lireEtat());
  racine.mettreAJour(({ invitationCourante }) => ({
    etatServeurWifi: etat,
    ...(invitationCourante && etat.url_base
      ? { invitationCourante: { ...invitationCourante, lien_local: lienRejoindre(etat.url_base, invitationCourante.code) } }
      : {}),
  }));
  return etat;
}

/** An invitation starts sharing by itself when it can; a failure leaves the link on this page's address. */
export async function demarrerPartageEnSilence(racine: RacineEquipe): Promise<EtatServeurWifi> {
  const etat = racine.lireEtat().etatServeurWifi;
  if (!estHoteNatif() || etat.actif) return etat;
  try {
    return await demarrerPartage(racine);
  } catch {
    return racine.lireEtat().etatServeurWifi;
  }
}

/** Hands the server a new snapshot, never in the middle of a sharing cycle. */
export async function publierSnapshotEquipe(racine: RacineEquipe): Promise<void> {
  const publier = () => publierSnapshot(racine.lireEtat());
  await (racine.horsCyclePartage ? racine.horsCyclePartage(publier) : publier());
}

export async function basculerPartageWifi(racine: RacineEquipe): Promise<void> {
  if (!estHoteNatif()) {
    racine.mettreAJour({ messageEquipe: MESSAGE_HORS_HOTE });
    return;
  }
  const auteur = auteurProprietaire(racine.lireEtat().utilisateurCourant);
  try {
    if (racine.lireEtat().etatServeurWifi.actif) {
      await arreterServeurWifi();
      racine.mettreAJour({ etatServeurWifi: { ...etatServeurWifiInitial, sessions: [], demandes: [] } });
      await journaliser(auteur, 'ARRET_WIFI_LOCAL', 'serveur_lan', 'arrete');
      racine.mettreAJour({ messageEquipe: MESSAGE_PARTAGE_ARRETE });
      return;
    }
    const etat = await demarrerPartage(racine);
    await journaliser(auteur, 'DEMARRAGE_WIFI_LOCAL', etat.url_base, 'actif');
    racine.mettreAJour({ messageEquipe: MESSAGE_PARTAGE_ACTIF });
  } catch (erreur) {
    racine.mettreAJour({ messageEquipe: PREFIXE_ECHEC_DEMARRAGE + texteErreur(erreur) });
  }
}
