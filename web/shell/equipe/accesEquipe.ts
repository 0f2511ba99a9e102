// Withdrawing and restoring a collaborator's access, and disconnecting one device.
import { journaliser } from '../../foundation/journal/journal';
import { revoquerSessionWifi } from '../../foundation/lan-controle/serveurWifi';
import type { Compte } from '../../foundation/secrets/compte';
import { baseLocale } from '../../foundation/store/base';
import { auteurProprietaire } from '../partage/decisionDemande';
import { modifierCompteStocke } from '../../foundation/roles/equipeStockee';
import { nouveauSecretReconnexion } from '../services/equipe/compteInvite';
import { publierSnapshotEquipe } from './partageEquipe';
import type { RacineEquipe } from './racineEquipe';

export async function basculerAccesCollaborateur(racine: RacineEquipe, compte: Compte): Promise<void> {
  if (compte.role === 'proprietaire') return;
  const actif = !compte.actif;
  const secretNeuf = nouveauSecretReconnexion();
  // Applied to the stored account: the secrets a sharing cycle has just taken from the server stay.
  await modifierCompteStocke(compte.id, (stocke = compte) => ({
    ...stocke,
    actif,
    reconnect_secret: actif ? stocke.reconnect_secret || secretNeuf : '',
  }));
  if (!actif) {
    const sessions = racine.lireEtat().etatServeurWifi.sessions.filter((session) => session.compte_id === compte.id);
    for (const session of sessions) await revoquerSessionWifi(String(session.token ?? ''));
  }
  const auteur = auteurProprietaire(racine.lireEtat().utilisateurCourant);
  await journaliser(auteur, actif ? 'REACTIVATION_COLLAB' : 'REVOCATION_COLLAB', compte.identifiant, compte.role);
  await publierComptes(racine);
  racine.mettreAJour({
    messageEquipe: actif ? `Accès de ${compte.nom_complet} réactivé.` : `${compte.nom_complet} a été retiré de l'équipe immédiatement.`,
  });
}

/** `libelle` is "<identifiant> (<appareil>)" of the session. */
export async function revoquerAppareil(racine: RacineEquipe, token: string, libelle: string): Promise<void> {
  const session = racine.lireEtat().etatServeurWifi.sessions.find((s) => s.token === token);
  await revoquerSessionWifi(token);
  // The device keeps the account's reconnect secret: without a new one it would
  // open a fresh session on its next request. The account's other devices keep
  // their sessions and ask for a new code only when those end.
  if (typeof session?.compte_id === 'string') {
    const reconnect_secret = nouveauSecretReconnexion();
    await modifierCompteStocke(session.compte_id, (compte) =>
      compte?.actif && compte.role !== 'proprietaire' ? { ...compte, reconnect_secret } : undefined,
    );
  }
  await journaliser(auteurProprietaire(racine.lireEtat().utilisateurCourant), 'REVOCATION_APPAREIL_WIFI', libelle, token.slice(0, 10));
  racine.mettreAJour(({ etatServeurWifi }) => ({
    etatServeurWifi: { ...etatServeurWifi, sessions: etatServeurWifi.sessions.filter((session) => session.token !== token) },
  }));
  await publierComptes(racine);
  racine.mettreAJour({ messageEquipe: `Appareil « ${libelle} » déconnecté et révoqué immédiatement.` });
}

/** The changed accounts shown, and handed to the LAN server while sharing is on. */
async function publierComptes(racine: RacineEquipe): Promise<void> {
  racine.mettreAJour({ comptesLocaux: await baseLocale.comptes.toArray() });
  if (racine.lireEtat().etatServeurWifi.actif) {
    await publierSnapshotEquipe(racine);
    await racine.synchroniserPosteMaitre?.();
  }
}
