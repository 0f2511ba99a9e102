// Withdrawing and restoring a collaborator's access, and disconnecting one
// device: the stored account, the server's sessions and the journal. Each
// gives the accounts as they now stand and the sentence to show.
import { journaliser } from '../../../foundation/journal/journal';
import { revoquerSessionWifi } from '../../../foundation/lan-controle/serveurWifi';
import type { ObjetWifi } from '../../../foundation/lan-controle/types';
import { modifierCompteStocke } from '../../../foundation/roles/equipeStockee';
import { lireComptes } from '../../../foundation/store/comptes';
import type { Compte } from '../../../foundation/secrets/compte';
import { nouveauSecretReconnexion } from './compteInvite';

/** What an access change reads when it needs it: the server's sessions and the journal's author. */
export interface ContexteAcces {
  sessions: readonly ObjetWifi[];
  auteur: string;
}

export interface IssueAcces {
  comptes: Compte[];
  message: string;
}

/** `contexte` is read at each step, so a sharing cycle's news in between counts. */
export async function basculerAcces(compte: Compte, contexte: () => ContexteAcces): Promise<IssueAcces | null> {
  if (compte.role === 'proprietaire') return null;
  const actif = !compte.actif;
  const secretNeuf = nouveauSecretReconnexion();
  // Applied to the stored account: the secrets a sharing cycle has just taken from the server stay.
  await modifierCompteStocke(compte.id, (stocke = compte) => ({
    ...stocke,
    actif,
    reconnect_secret: actif ? stocke.reconnect_secret || secretNeuf : '',
  }));
  if (!actif) {
    const sessions = contexte().sessions.filter((session) => session.compte_id === compte.id);
    for (const session of sessions) await revoquerSessionWifi(String(session.token ?? ''));
  }
  await journaliser(contexte().auteur, actif ? 'REACTIVATION_COLLAB' : 'REVOCATION_COLLAB', compte.identifiant, compte.role);
  return {
    comptes: await lireComptes(),
    message: actif ? `Accès de ${compte.nom_complet} réactivé.` : `${compte.nom_complet} a été retiré de l'équipe immédiatement.`,
  };
}

/** `libelle` is "<identifiant> (<appareil>)" of the session. */
export async function revoquerAppareilEquipe(token: string, libelle: string, contexte: () => ContexteAcces): Promise<IssueAcces> {
  const session = contexte().sessions.find((s) => s.token === token);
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
  await journaliser(contexte().auteur, 'REVOCATION_APPAREIL_WIFI', libelle, token.slice(0, 10));
  return { comptes: await lireComptes(), message: `Appareil « ${libelle} » déconnecté et révoqué immédiatement.` };
}
