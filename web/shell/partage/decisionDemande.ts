// The owner's answer to a collaborator's join request, from the banner.
import { journaliser } from '../../foundation/journal/journal';
import { deciderDemandeWifi } from '../../foundation/lan-controle/serveurWifi';
import type { EtatServeurWifi } from '../../foundation/lan-controle/types';
import type { Compte } from '../../foundation/secrets/compte';
import type { EtatPartage } from '../etat/etatPartage';

export interface EtatDecisionRacine {
  etatServeurWifi: EtatServeurWifi;
  utilisateurCourant: Compte | null;
  messageEquipe: string;
}

export const MESSAGE_DEMANDE_IMPOSSIBLE = 'Impossible de traiter cette demande pour le moment.';

/** The journal's author for the owner's actions: the signed-in account, else "proprietaire". */
export const auteurProprietaire = (utilisateur: Compte | null | undefined) => utilisateur?.identifiant || 'proprietaire';

export async function deciderDemandeRejoindre(
  racine: EtatPartage<EtatDecisionRacine>,
  synchroniser: () => Promise<void>,
  demandeId: string,
  accepter: boolean,
  nomComplet: string,
): Promise<void> {
  try {
    racine.mettreAJour({ etatServeurWifi: await deciderDemandeWifi(demandeId, accepter) });
    // Brings back the accounts and invitations the decision changed, and pushes a new snapshot.
    await synchroniser();
    const auteur = auteurProprietaire(racine.lireEtat().utilisateurCourant);
    await journaliser(auteur, accepter ? 'APPROBATION_WIFI' : 'REFUS_WIFI', nomComplet, demandeId.slice(0, 12));
    racine.mettreAJour({
      messageEquipe: accepter
        ? `${nomComplet} est connecté à l'équipe : données et droits synchronisés.`
        : `Demande de ${nomComplet} refusée.`,
    });
  } catch {
    racine.mettreAJour({ messageEquipe: MESSAGE_DEMANDE_IMPOSSIBLE });
  }
}
