// What an account left on this device comes back with each of its sessions, whether it
// signs in or the page starts again on its session: the conflicts it put off, and the
// refusals of its writes that came once its last session had ended, told this once.
import type { RefusFileHorsLigne } from '../../../foundation/lan';
import type { Compte } from '../../../foundation/secrets/compte';
import type { ConflitSynchronisation } from '../../../foundation/synchro/fusion';
import { lireConflitsCollaborateur } from '../synchro/conflitsGardes';
import { reprendreRefusCompte } from './refusParCompte';

export interface RepriseCompte {
  conflitsSync: ConflitSynchronisation[];
  refusFileHorsLigne: RefusFileHorsLigne | null;
}

export function repriseDuCompte(compte: Compte | null): RepriseCompte {
  return { conflitsSync: lireConflitsCollaborateur(compte), refusFileHorsLigne: reprendreRefusCompte(compte) };
}
