// The data more than one screen shows: the identity, the accounts and invitations,
// the LAN state, the collaborator's received copy and queue, counts and conflicts.
import { etatServeurWifiParDefaut } from '../../foundation/lan-controle/serveurWifi';
import type { EtatServeurWifi } from '../../foundation/lan-controle/types';
import { lireFileHorsLigne } from '../../foundation/lan';
import type { MutationWifi, RefusFileHorsLigne, TablesRecues } from '../../foundation/lan';
import { rappelMajDu, versionAccueilApresMaj } from '../../foundation/maj/rappels';
import type { Invitation } from '../../foundation/roles/invitations';
import type { Compte } from '../../foundation/secrets/compte';
import { completerStructure, type Structure } from '../../foundation/store/types';
import type { ConflitSynchronisation } from '../../foundation/synchro/fusion';

export interface EtatDonnees {
  structureCourante: Structure;
  comptesLocaux: Compte[];
  /** Why the lock screen could not read the accounts again; empty when it could. */
  erreurLectureComptes: string;
  invitationsEquipe: Invitation[];
  etatServeurWifi: EtatServeurWifi;
  tablesRecues: TablesRecues;
  fileHorsLigneAffichee: MutationWifi[];
  /** Shown by the collaborator banner until the user dismisses it. */
  refusFileHorsLigne: RefusFileHorsLigne | null;
  comptesParModule: Record<string, number>;
  conflitsSync: ConflitSynchronisation[];
  /** The conflict dialog was put off ("Reporter", Back): the list waits, and a line says so. */
  conflitsReportes: boolean;
  /** What the dialog says of the last choice: why it was refused, or why an entry was set aside. */
  messageConflits: string;
  modeFormation: boolean;
  rappelMajVisible: boolean;
  versionAccueil: string | null;
}

export const etatServeurWifiInitial: Readonly<EtatServeurWifi> = Object.freeze({
  ...etatServeurWifiParDefaut,
  sessions: [],
  demandes: [],
});

/** Read at mount: the collaborator's stored queue, and the update reminder and notes due. */
export function etatDonneesInitial(): EtatDonnees {
  return {
    structureCourante: completerStructure(undefined),
    comptesLocaux: [],
    erreurLectureComptes: '',
    invitationsEquipe: [],
    etatServeurWifi: { ...etatServeurWifiInitial, sessions: [], demandes: [] },
    tablesRecues: {},
    fileHorsLigneAffichee: lireFileHorsLigne(),
    refusFileHorsLigne: null,
    comptesParModule: {},
    conflitsSync: [],
    conflitsReportes: false,
    messageConflits: '',
    modeFormation: false,
    rappelMajVisible: rappelMajDu(Date.now()),
    versionAccueil: versionAccueilApresMaj(),
  };
}
