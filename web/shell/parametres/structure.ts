// The settings screen's identity writes on the root's state: every change goes
// through `enregistrerStructure`, which words its outcome.
import type { EtatServeurWifi } from '../../foundation/lan-controle/types';
import type { Compte } from '../../foundation/secrets/compte';
import type { Structure } from '../../foundation/store/types';
import type { EtatPartage } from '../etat/etatPartage';
import { stockerStructure } from '../services/parametres/identite';

export const MESSAGE_STRUCTURE_ENREGISTREE = 'Identité et préférences documentaires enregistrées.';
export const MESSAGE_STRUCTURE_NON_ENREGISTREE =
  "Échec de l'enregistrement de l'identité : vos saisies restent affichées mais ne sont pas enregistrées. Réessayez.";

export interface EtatStructureRacine {
  structureCourante: Structure;
  messageParametres: string;
  utilisateurCourant: Compte | null;
  etatServeurWifi: EtatServeurWifi;
}

export interface RacineStructure extends EtatPartage<EtatStructureRacine> {
  /** The owner's sharing cycle, so that collaborators receive the new identity at once. */
  synchroniserPosteMaitre?: () => unknown;
}

/**
 * Every change made on the settings screen stores the identity through here. The previous
 * message goes first, so that an earlier success never stands over a failed attempt; on a
 * failure the edits stay in memory, the message says they are not stored, and the answer
 * is false.
 */
export async function enregistrerStructure(
  racine: RacineStructure,
  structure: Structure,
  message: string = MESSAGE_STRUCTURE_ENREGISTREE,
): Promise<boolean> {
  racine.mettreAJour({ structureCourante: structure, messageParametres: '' });
  try {
    await stockerStructure(structure, racine.lireEtat().utilisateurCourant?.identifiant || 'proprietaire');
  } catch {
    racine.mettreAJour({ messageParametres: MESSAGE_STRUCTURE_NON_ENREGISTREE });
    return false;
  }
  racine.mettreAJour({ messageParametres: message });
  if (racine.lireEtat().etatServeurWifi.actif) await racine.synchroniserPosteMaitre?.();
  return true;
}
