// The page state that more than one screen uses, held by the root component
// for the life of the page. Screens read it and change it only through the
// root's operations; a feature that needs a further shared item adds it here
// with its initial value.
import { modulesMetier } from '../../foundation/modules/catalogue';
import { etatServeurWifiParDefaut } from '../../foundation/lan-controle/serveurWifi';
import type { EtatServeurWifi } from '../../foundation/lan-controle/types';
import { lireFileHorsLigne } from '../../foundation/lan';
import type { FicheWifi, ModeDemarrage, MutationWifi } from '../../foundation/lan';
import { rappelMajDu, versionAccueilApresMaj } from '../../foundation/maj/rappels';
import type { Invitation } from '../../foundation/roles/invitations';
import type { Compte, RoleCompte } from '../../foundation/secrets/compte';
import { completerStructure, type Structure } from '../../foundation/store/types';
import type { ConflitSynchronisation } from '../../foundation/synchro/fusion';
import type { EntreeJournal } from '../../foundation/journal/entree';
import { lirePreferencesOrientation, type PreferencesOrientation } from '../../documents/page/preferencesOrientation';
import type { Changement } from './etatPartage';
import type { VueModule } from '../../modules/types';
import type { CleEcran, EntreeNavigation } from './etatNavigation';
import type { RubriqueParametres, EtatModaleSauvegarde } from './etatParametres';
import type { DemandeDocumentApplication } from './etatDocuments';

/** The roles an invitation may give: the owner's is never offered. */
export type RoleInvite = Exclude<RoleCompte, 'proprietaire'>;

/** Why the owner's start-up could not finish: the store refused to open or to be read. */
export interface EchecDemarrage {
  detail: string;
}

/** Queued writes the owner's computer refused (role, missing fields): how many, and the last reason. */
export interface RefusFileHorsLigne {
  nombre: number;
  raison: string;
}

export interface EtatRacine {
  // Session and mode.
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
  // Shared data.
  structureCourante: Structure;
  comptesLocaux: Compte[];
  /** Why the lock screen could not read the accounts again; empty when it could. */
  erreurLectureComptes: string;
  invitationsEquipe: Invitation[];
  etatServeurWifi: EtatServeurWifi;
  tablesRecues: Record<string, FicheWifi[]>;
  fileHorsLigneAffichee: MutationWifi[];
  /** Shown by the collaborator banner until the user dismisses it. */
  refusFileHorsLigne: RefusFileHorsLigne | null;
  comptesParModule: Record<string, number>;
  conflitsSync: ConflitSynchronisation[];
  modeFormation: boolean;
  rappelMajVisible: boolean;
  versionAccueil: string | null;
  /** The shell document open in the A4 viewer. */
  demandeDocument: DemandeDocumentApplication | null;
  /** The viewer's status line for a shell document; emptied at every opening. */
  statutDocument: string;
  /** The encrypted-backup dialog's state; open while not null. */
  etatModaleSauvegarde: EtatModaleSauvegarde | null;
  entreesJournal: EntreeJournal[];
  /** The sentence of the last journal check, kept for the life of the page. */
  resultatVerificationJournal: string;
  /** The id of the journal entry whose hash was copied last, for a moment. */
  empreinteCopiee: string;
  rubriqueParametres: RubriqueParametres;
  messageParametres: string;
  preferencesOrientationCourantes: PreferencesOrientation;
  // Team screen.
  /** The last result sentence of the team screen, of join decisions, conflicts and package imports. */
  messageEquipe: string;
  nomCollaborateur: string;
  roleInvite: RoleInvite;
  identifiantInitial: string;
  pinInitial: string;
  motDePasseInitial: string;
  numeroWhatsapp: string;
  nomReseauWifi: string;
  /** The invitation shown with its code and QR code; held in memory only. */
  invitationCourante: Invitation | null;
  codeAVerifier: string;
  /** A sync-package export or import is running; a second one starts nothing. */
  paquetSyncEnCours: boolean;
  // Navigation.
  ecranCourant: CleEcran;
  moduleCourant: string;
  pileNavigation: readonly EntreeNavigation[];
  formulaireModifie: boolean;
  vueModule: VueModule;
  navigationEnAttente: (() => void) | null;
  // Frame.
  miseEnPageTelephone: boolean;
  tiroirModulesOuvert: boolean;
  tiroirPlusOuvert: boolean;
  barreLateraleRepliee: boolean;
  themeCourant: 'clair' | 'sombre';
  preferencesAffichageCourantes: { hauteurChampPx: number; espacementLibellePx: number };
}

export const etatServeurWifiInitial: Readonly<EtatServeurWifi> = Object.freeze({
  ...etatServeurWifiParDefaut,
  sessions: [],
  demandes: [],
});

/** The state at mount; the frame's theme, preferences and layout come from the caller. */
export function etatInitialRacine(
  cadre: Pick<EtatRacine, 'miseEnPageTelephone' | 'themeCourant' | 'preferencesAffichageCourantes'>,
): EtatRacine {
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
    modeFormation: false,
    rappelMajVisible: rappelMajDu(Date.now()),
    versionAccueil: versionAccueilApresMaj(),
    demandeDocument: null,
    statutDocument: '',
    etatModaleSauvegarde: null,
    entreesJournal: [],
    resultatVerificationJournal: '',
    empreinteCopiee: '',
    rubriqueParametres: 'tous',
    messageParametres: '',
    preferencesOrientationCourantes: lirePreferencesOrientation(),
    messageEquipe: '',
    nomCollaborateur: '',
    roleInvite: 'operateur',
    identifiantInitial: '',
    pinInitial: '',
    motDePasseInitial: '',
    numeroWhatsapp: '+242 ',
    nomReseauWifi: 'Wi-Fi Équipe',
    invitationCourante: null,
    codeAVerifier: '',
    paquetSyncEnCours: false,
    ecranCourant: 'accueil',
    moduleCourant: modulesMetier[0].id,
    pileNavigation: [],
    formulaireModifie: false,
    vueModule: 'liste',
    navigationEnAttente: null,
    tiroirModulesOuvert: false,
    tiroirPlusOuvert: false,
    barreLateraleRepliee: false,
    ...cadre,
  };
}

/** A change of the root state: some keys, or a function of the current state giving them. */
export type ChangementRacine = Changement<EtatRacine>;
