// The root's side of the Back protocol: it closes the innermost open layer,
// asking the inner layers that own their own state through their events.
// Window events are dispatched synchronously, so whether a listener cancelled
// one is known as soon as the dispatch returns.
import {
  CLASSE_CALENDRIER,
  CLASSE_VISUALISEUR,
  EVENEMENT_RETOUR_CALENDRIER,
  EVENEMENT_RETOUR_MODULE,
  EVENEMENT_RETOUR_VISUALISEUR,
} from '../../interface/evenementsRetour';

/** Dispatches a cancelable event; true when a listener cancelled it. */
function annulePar(nom: string): boolean {
  const evenement = new Event(nom, { cancelable: true });
  window.dispatchEvent(evenement);
  return evenement.defaultPrevented;
}

const present = (classe: string) => document.getElementsByClassName(classe).length > 0;

/** The shell's own layers, as the root sees them when Back arrives. */
export interface CouchesRetour {
  documentOuvert: boolean;
  fermerDocument(): void;
  navigationEnAttente: boolean;
  abandonnerNavigation(): void;
  sauvegardeOuverte: boolean;
  fermerSauvegarde(): void;
  /** The conflict dialog shows: Back puts it off, its conflicts stay pending. */
  dialogueConflits: boolean;
  reporterConflits(): void;
  tiroirOuvert: boolean;
  fermerTiroirs(): void;
  /** Pops the navigation stack (does nothing with nowhere to go). */
  depiler(): void;
}

/** Closes exactly one layer, the first that applies, in the protocol's order. */
export function gererRetour(couches: CouchesRetour): void {
  if (couches.documentOuvert) return couches.fermerDocument();
  if (present(CLASSE_VISUALISEUR) && annulePar(EVENEMENT_RETOUR_VISUALISEUR)) return;
  if (present(CLASSE_CALENDRIER)) {
    window.dispatchEvent(new Event(EVENEMENT_RETOUR_CALENDRIER));
    return;
  }
  if (couches.navigationEnAttente) return couches.abandonnerNavigation();
  if (couches.sauvegardeOuverte) return couches.fermerSauvegarde();
  if (couches.dialogueConflits) return couches.reporterConflits();
  if (couches.tiroirOuvert) return couches.fermerTiroirs();
  if (annulePar(EVENEMENT_RETOUR_MODULE)) return;
  couches.depiler();
}

const ETAT_GARDE = { talmorGuard: 1 };

const surPageRejoindre = () => window.location.pathname.includes('rejoindre-equipe');

/** At first render: one more history entry, so the browser's Back stays in the page. */
export function armerGardeHistorique(): void {
  if (surPageRejoindre()) return;
  try {
    window.history.replaceState(ETAT_GARDE, '');
    window.history.pushState(ETAT_GARDE, '');
  } catch {
    // A page without a usable history simply has no guard.
  }
}

/** On the browser's Back: one in-page Back, then the guard entry again. */
export function retourNavigateur(retour: () => void): void {
  if (surPageRejoindre()) return;
  retour();
  try {
    window.history.pushState(ETAT_GARDE, '');
  } catch {
    // As above.
  }
}
