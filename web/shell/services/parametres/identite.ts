// The organisation identity as the settings screen edits and stores it: the country
// choice, the notice for unreadable fields, and the journalled write of the row.
import { ecrireJournalise } from '../../../foundation/journal/journal';
import { paysParCode } from '../../../foundation/pays/pays';
import { ecrireParametre } from '../../../foundation/store/parametres';
import { CLE_STRUCTURE, type Structure } from '../../../foundation/store/types';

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
    ecrire: () => ecrireParametre(CLE_STRUCTURE, structure),
  }));
}
