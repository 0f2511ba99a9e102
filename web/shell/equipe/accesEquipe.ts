// The team screen's access actions as the root runs them: the service, then
// the accounts and the sentence it gives shown, and handed to the LAN server
// while sharing is on.
import type { Compte } from '../../foundation/secrets/compte';
import { basculerAcces, revoquerAppareilEquipe, type ContexteAcces } from '../services/equipe/acces';
import { auteurProprietaire } from '../partage/decisionDemande';
import { publierSnapshotEquipe } from './partageEquipe';
import type { RacineEquipe } from './racineEquipe';

const contexteAcces = (racine: RacineEquipe) => (): ContexteAcces => {
  const { etatServeurWifi, utilisateurCourant } = racine.lireEtat();
  return { sessions: etatServeurWifi.sessions, auteur: auteurProprietaire(utilisateurCourant) };
};

export async function basculerAccesCollaborateur(racine: RacineEquipe, compte: Compte): Promise<void> {
  const issue = await basculerAcces(compte, contexteAcces(racine));
  if (!issue) return;
  await publierComptes(racine, issue.comptes);
  racine.mettreAJour({ messageEquipe: issue.message });
}

/** `libelle` is "<identifiant> (<appareil>)" of the session. */
export async function revoquerAppareil(racine: RacineEquipe, token: string, libelle: string): Promise<void> {
  const issue = await revoquerAppareilEquipe(token, libelle, contexteAcces(racine));
  racine.mettreAJour(({ etatServeurWifi }) => ({
    etatServeurWifi: { ...etatServeurWifi, sessions: etatServeurWifi.sessions.filter((session) => session.token !== token) },
  }));
  await publierComptes(racine, issue.comptes);
  racine.mettreAJour({ messageEquipe: issue.message });
}

/** The changed accounts shown, and handed to the LAN server while sharing is on. */
async function publierComptes(racine: RacineEquipe, comptes: Compte[]): Promise<void> {
  racine.mettreAJour({ comptesLocaux: comptes });
  if (racine.lireEtat().etatServeurWifi.actif) {
    await publierSnapshotEquipe(racine);
    await racine.synchroniserPosteMaitre?.();
  }
}
