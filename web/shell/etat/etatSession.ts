// Who is signed in, in which mode, and whether the page got through its start-up.
import type { ModeDemarrage } from '../../foundation/lan';
import type { Compte } from '../../foundation/secrets/compte';

/** Why the owner's start-up could not finish: the store refused to open or to be read. */
export interface EchecDemarrage {
  detail: string;
}

export interface EtatSession {
  applicationChargee: boolean;
  echecDemarrage: EchecDemarrage | null;
  modeCollaborateur: boolean;
  modeDemarrage: ModeDemarrage;
  utilisateurCourant: Compte | null;
  verrouille: boolean;
  raisonVerrouillage: string;
  jetonSession: string;
  enLigne: boolean;
  miseAJourEnCours: boolean;
  messageSession: string;
}

export function etatSessionInitial(): EtatSession {
  return {
    applicationChargee: false,
    echecDemarrage: null,
    modeCollaborateur: false,
    modeDemarrage: { estSecondaire: false },
    utilisateurCourant: null,
    verrouille: false,
    raisonVerrouillage: '',
    jetonSession: '',
    enLigne: true,
    miseAJourEnCours: false,
    messageSession: '',
  };
}
