// What the shell gives the module screen, what the screen hands its views, and the
// write requests and answers that travel between the screen and a collaborator's shell.
import type { DemandeEcriture } from '../foundation/lan';
import type { DescripteurModule, FicheModule } from '../foundation/modules/types';
import type { FicheDonnee } from '../foundation/store/fiches';
import type { Structure } from '../foundation/store/types';
import type { ConflitSynchronisation } from '../foundation/synchro/fusion';
import type { Orientation } from '../documents';

export type VueModule = 'liste' | 'formulaire' | 'fiche';

export type SensTri = 'asc' | 'desc';

/** One write handed to a collaborator's shell, which turns it into a LAN mutation. */
export type { DemandeEcriture };

export interface ResultatEcriture {
  ok: boolean;
  record?: FicheDonnee;
  message?: string;
  conflit?: boolean;
  horsLigne?: boolean;
}

/**
 * How a run of new records ended. A refused row is one the owner's computer turned down
 * (or a conflict); a failure is the store failing to write, or a send that broke: the run
 * stops there and `ecrites` counts the rows written before it.
 */
export interface BilanEnregistrements {
  ecrites: number;
  refusees: number;
  echec?: 'base' | 'envoi';
}

/**
 * On a collaborator: the ids of the module's records whose write still waits in
 * the offline queue, and those whose conflict waits for the user's choice.
 */
export interface EcrituresEnAttente {
  enFile: readonly string[];
  enConflit: readonly string[];
}

export interface ProprietesEcranModule {
  config: DescripteurModule;
  utilisateur: string;
  role?: string;
  devise: string;
  structure: Structure;
  modeFormation: boolean;
  /** A collaborator's copy of the shared tables; absent on the owner's computer. */
  tablesExternes?: Readonly<Record<string, readonly FicheDonnee[]>>;
  onMutationExterne?: (demande: DemandeEcriture) => Promise<ResultatEcriture>;
  /**
   * On the owner's computer: an edit made from a version older than the stored one, for the
   * conflict dialog; resolves true once the conflict is kept where a reload finds it.
   */
  onConflitSync?: (conflit: ConflitSynchronisation) => Promise<boolean>;
  /** What still waits of the collaborator's writes; the banner's offline or conflict line goes with it. */
  ecrituresEnAttente?: EcrituresEnAttente;
  onEntrainerFormulaire?: (moduleId: string) => void;
  onDonneesModifiees?: () => void;
  onDirtyChange?: (modifie: boolean) => void;
  onVueChange?: (vue: VueModule, titre: string) => void;
}

/**
 * What the screen gives its form view. The screen keeps the view, the dirty flag and
 * whether the leave-with-changes question is showing (the shell's guard and the Back
 * gesture read them); the form keeps its values, errors and draft, and draws that
 * question itself since its "Enregistrer" runs the form's own save.
 */
export interface ProprietesVueFormulaire {
  config: DescripteurModule;
  devise: string;
  role?: string;
  modeFormation: boolean;
  /** The record being edited; none for a new one. */
  fiche?: FicheModule;
  /** The screen's write road: the store, or the collaborator's shell. */
  appliquerEnregistrement: (table: string, record: FicheDonnee, baseVersion?: number, operationBase?: string) => Promise<ResultatEcriture>;
  onEntrainerFormulaire?: (moduleId: string) => void;
  /** Any change of the form's unsaved-changes flag. */
  onModifie: (modifie: boolean) => void;
  /** A message for the screen's info banner. */
  afficherMessage: (texte: string) => void;
  /** The record was saved: the screen reloads, tells the shell and shows the list. */
  onEnregistre: () => void;
  /** The owner's computer refused on a version conflict: the screen shows the list. */
  onConflit: () => void;
  /** "Annuler" and the other ways out; `force` leaves without asking. */
  retourListe: (force: boolean) => void;
  /** Whether the leave-with-changes question shows, and how to close it. */
  questionSortieOuverte: boolean;
  fermerQuestionSortie: () => void;
}

/** What the screen gives its record sheet view. */
export interface ProprietesVueFiche {
  config: DescripteurModule;
  devise: string;
  structure: Structure;
  role?: string;
  fiche: FicheModule;
  /** Opens the form on the record (rights checked by the screen). */
  onModifier: (fiche: FicheModule) => void;
  /** Asks the deletion of the record, with the screen's confirmation. */
  onSupprimer: (fiche: FicheModule) => void;
  afficherMessage: (texte: string) => void;
  retourListe: (force: boolean) => void;
  /** The record document's remembered orientation, and its change. */
  orientationFiche: Orientation;
  onChangerOrientationFiche: (orientation: Orientation) => void;
  /** Prints the record's document at once. */
  onImprimer: (fiche: FicheModule) => void;
  /** Opens the record's document in the A4 viewer. */
  onApercu: (fiche: FicheModule) => void;
}
