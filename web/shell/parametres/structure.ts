// The organisation identity as the settings screen edits and stores it.
import { ecrireJournalise } from '../../foundation/journal/journal';
import { paysParCode } from '../../foundation/pays/pays';
import { baseLocale } from '../../foundation/store/base';
import { CLE_STRUCTURE, type Structure } from '../../foundation/store/types';
import type { EtatServeurWifi } from '../../foundation/lan-controle/types';
import type { Compte } from '../../foundation/secrets/compte';
import type { EtatPartage } from '../etat/etatPartage';

export const MESSAGE_STRUCTURE_ENREGISTREE = 'Identité et préférences documentaires enregistrées.';
export const MESSAGE_STRUCTURE_NON_ENREGISTREE =
  "Échec de l'enregistrement de l'identité : vos saisies restent affichées mais ne sont pas enregistrées. Réessayez.";

/** The identity's keys as the owner knows them, to say which ones took their default. */
const NOMS_CHAMPS_STRUCTURE: Record<keyof Structure, string> = {
  nomOrganisme: 'Entreprise',
  niveaux: "Niveaux de l'organisation",
  paysCode: 'Pays',
  devise: 'Devise',
  mentionsDroite: 'Mentions en-tête A4',
  villeSignature: 'Ville signature',
  signataireTitre: 'Titre du signataire',
  signataireNom: 'Signataire',
  signataireFonction: 'Fonction',
  afficherLogo: 'Afficher mon logo sur les PDF',
  apposerSignature: 'Apposer ma signature',
  apposerCachet: 'Apposer mon cachet',
  logoDataUrl: 'Logo',
  signatureDataUrl: 'Signature',
  cachetDataUrl: 'Cachet',
};

/** The settings' notice for identity fields that were unreadable and took their default; "" when none. */
export function avisStructureRemplacee(remplaces: readonly (keyof Structure)[]): string {
  if (remplaces.length === 0) return '';
  const noms = remplaces.map((cle) => `« ${NOMS_CHAMPS_STRUCTURE[cle]} »`).join(', ');
  return `Identité : valeur illisible remplacée par la valeur par défaut pour ${noms}. Vérifiez puis enregistrez l'identité.`;
}

/** A country choice sets the currency label and rewrites the header mentions. */
export function structureAvecPays(structure: Structure, code: string): Structure {
  const pays = paysParCode(code);
  return {
    ...structure,
    paysCode: pays.code,
    devise: pays.deviseAffichee,
    mentionsDroite: `${pays.nom}\nDevise : ${pays.deviseAffichee} (${pays.devise})`,
  };
}

/** The identity row and its journal entry, written together or not at all. */
export function stockerStructure(structure: Structure, utilisateur: string): Promise<void> {
  return ecrireJournalise(['parametres'], async () => ({
    resultat: undefined,
    acte: { utilisateur, action: 'MAJ_PARAMETRES', cible: CLE_STRUCTURE, details: structure.nomOrganisme ?? '' },
    ecrire: () => baseLocale.parametres.put({ cle: CLE_STRUCTURE, valeur: structure }),
  }));
}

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
