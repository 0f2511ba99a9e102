// The organisation identity as the settings screen edits and stores it.
import { ecrireJournalise } from '../../foundation/journal/journal';
import { paysParCode } from '../../foundation/pays/pays';
import { baseLocale } from '../../foundation/store/base';
import { CLE_STRUCTURE, type Structure } from '../../foundation/store/types';

export const MESSAGE_STRUCTURE_ENREGISTREE = 'Identité et préférences documentaires enregistrées.';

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

/** What `enregistrerStructure` needs of the root component. */
export interface RacineStructure {
  /** The `identifiant` of the current user, or none. */
  utilisateur?: string;
  appliquerStructure: (structure: Structure) => void;
  afficherMessage: (message: string) => void;
  /** True while the LAN server runs: collaborators then receive the new identity at once. */
  partageActif: boolean;
  synchroniser?: () => unknown;
}

/** Every change made on the settings screen stores the identity through here. */
export async function enregistrerStructure(
  racine: RacineStructure,
  structure: Structure,
  message: string = MESSAGE_STRUCTURE_ENREGISTREE,
): Promise<void> {
  racine.appliquerStructure(structure);
  await stockerStructure(structure, racine.utilisateur || 'proprietaire');
  racine.afficherMessage(message);
  if (racine.partageActif) await racine.synchroniser?.();
}
