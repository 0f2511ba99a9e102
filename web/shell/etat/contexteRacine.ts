// What the root hands to the screens it mounts: its state, the operations
// that change it, and the values derived on each render. The table of screens
// (ecrans/ecransBranches.tsx) turns this into each screen's own props.
import type { ChangeEvent, MutableRefObject } from 'react';
import type { ConflitSynchronisation } from '../../foundation/synchro/fusion';
import type { DescripteurModule } from '../../foundation/modules/types';
import type { DemandeEcriture, ResultatEcriture } from '../../modules/types';
import type { ReponseWifi } from '../../foundation/lan';
import type { Compte } from '../../foundation/secrets/compte';
import type { DroitsRole } from '../../foundation/roles/droits';
import type { Structure } from '../../foundation/store/types';
import type { EtatPartage } from './etatPartage';
import type { EtatRacine } from './etatRacine';
import type { CleEcran } from './etatNavigation';

/** Values kept across renders and never displayed. */
export interface ReferencesRacine {
  /** Epoch milliseconds of the user's last activity (inactivity lock). */
  derniereActivite: MutableRefObject<number>;
  /** Since when the page is hidden, or null. */
  masqueDepuis: MutableRefObject<number | null>;
  /** The owner's sharing cycle is running (never re-entered). */
  cycleWifiEnCours: MutableRefObject<boolean>;
  /** The header's title element, fitted on phones. */
  titreEnTete: MutableRefObject<HTMLHeadingElement | null>;
}

/** Operations written against `EtatPartage` take the context as it is. */
export interface ContexteRacine extends EtatPartage<EtatRacine> {
  etat: EtatRacine;
  references: ReferencesRacine;
  // Derived on each render.
  permissions: DroitsRole;
  moduleCourant: DescripteurModule;
  demandesAdhesion: ReadonlyArray<Record<string, unknown>>;
  // Navigation: the only ways screens move.
  ouvrirModule(moduleId: string): void;
  allerEcran(ecran: CleEcran, reinitialiser?: boolean): void;
  declencherRetour(): void;
  // Data.
  compterFiches(): Promise<void>;
  // Early screens' callbacks.
  onConnecteWifi(reponse: ReponseWifi): void;
  onConnecte(compte: Compte): void;
  // Frame.
  basculerTheme(): void;
  operations: OperationsRacine;
}

/** The operations of the shell's features, each provided by the root. */
export interface OperationsRacine {
  // Session: the owner's creation, the lock, the switches between the two modes.
  creerProprietaire(identifiant: string, pin: string, structure: Structure): Promise<void>;
  verrouillerOuDeconnecter(): void;
  /** Reads the store's accounts again for the lock screen. */
  relireComptes(): Promise<void>;
  passerModeCollaborateur(): void;
  quitterModeCollaborateur(): Promise<void>;
  // The owner's sharing cycle.
  synchroniserPosteMaitre(): Promise<void>;
  deciderDemandeRejoindre(demandeId: string, accepter: boolean, nomComplet: string): Promise<void>;
  /** Runs work that must not interleave with a sharing cycle (a snapshot published outside it). */
  horsCyclePartage<T>(travail: () => Promise<T>): Promise<T>;
  // The collaborator's loop.
  rafraichirSnapshotCollaborateur(jeton: string): Promise<void>;
  envoyerMutationCollaborateur(demande: DemandeEcriture): Promise<ResultatEcriture>;
  viderFileHorsLigne(jeton: string): Promise<void>;
  /** The banner's "Synchroniser". */
  synchroniserCollaborateur(): Promise<void>;
  oublierRefusFile(): void;
  // The shell's documents: the viewer, or straight to the printer.
  ouvrirRapportSynthese(): void;
  ouvrirDocumentJournal(impressionDirecte?: boolean): void;
  ouvrirDocumentEquipe(impressionDirecte?: boolean): void;
  // Sync packages (team screen) and the settling of one pending conflict.
  exporterPaquetSync(): Promise<void>;
  importerPaquetSync(evenement: ChangeEvent<HTMLInputElement>): Promise<void>;
  resoudreConflit(conflit: ConflitSynchronisation, choix: 'local' | 'distant'): Promise<void>;
}
