// A refusal of a queued write is told to the account whose write it was: to its session
// while that account is the one signed in, else kept on this device under the account
// and told once, at its next sign-in here. No other account sees it.
import { ecrireRefusWifi, lireRefusWifi, type RefusFileHorsLigne } from '../../../foundation/lan';
import type { Compte } from '../../../foundation/secrets/compte';
import { auteurDe } from './fileParCompte';

/** New refusals added to those not yet dismissed: counted together, the last reason said. */
export function refusCumules(avant: RefusFileHorsLigne | null, refus: RefusFileHorsLigne): RefusFileHorsLigne {
  return { nombre: (avant?.nombre ?? 0) + refus.nombre, raison: refus.raison };
}

/** Keeps the refusals for the account's next session on this device; false when they could not be kept. */
export function garderRefusCompte(compte: Compte | null, refus: RefusFileHorsLigne): boolean {
  const id = auteurDe(compte)?.id;
  return id !== undefined && ecrireRefusWifi(id, refusCumules(lireRefusWifi(id), refus));
}

/** The refusals kept for the account, taken out of storage so that they are told once; null when none. */
export function reprendreRefusCompte(compte: Compte | null): RefusFileHorsLigne | null {
  const id = auteurDe(compte)?.id;
  if (id === undefined) return null;
  const refus = lireRefusWifi(id);
  if (refus) ecrireRefusWifi(id, null);
  return refus;
}
