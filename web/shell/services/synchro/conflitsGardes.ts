// Where this page keeps its pending conflicts until the user chooses: the owner's
// store, or on a phone its web storage under the signed-in account, so a sign-out
// never hands them to the next account of the device.
import { ecrireConflitsWifi, lireConflitsWifi } from '../../../foundation/lan';
import type { Compte } from '../../../foundation/secrets/compte';
import { changerConflitsEnAttente } from '../../../foundation/synchro/conflitsEnAttente';
import type { ConflitSynchronisation } from '../../../foundation/synchro/fusion';
import { auteurDe } from '../collaborateur/fileParCompte';

/** Whose conflicts: the owner's computer, or the account signed in on a phone. */
export interface LieuConflits {
  modeCollaborateur: boolean;
  utilisateurCourant: Compte | null;
}

type Changer = (liste: ConflitSynchronisation[]) => ConflitSynchronisation[];

/** A phone's kept conflicts of the account; none without an account to keep them under. */
export function lireConflitsCollaborateur(compte: Compte | null): ConflitSynchronisation[] {
  const id = auteurDe(compte)?.id;
  return id ? lireConflitsWifi(id) : [];
}

/** Changes a phone's kept list of the account; false when it could not be stored. */
export function changerConflitsCollaborateur(compte: Compte | null, changer: Changer): boolean {
  const id = auteurDe(compte)?.id;
  return id !== undefined && ecrireConflitsWifi(id, changer(lireConflitsWifi(id)));
}

/** Changes the kept list; false when the store or the storage refused, so nothing is taken for kept. */
export async function changerConflitsGardes(lieu: LieuConflits, changer: Changer): Promise<boolean> {
  if (lieu.modeCollaborateur) return changerConflitsCollaborateur(lieu.utilisateurCourant, changer);
  try {
    await changerConflitsEnAttente(changer);
    return true;
  } catch {
    return false;
  }
}
