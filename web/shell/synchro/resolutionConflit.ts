// The conflict dialog's choice as the root runs it: the settling service, then
// the root's state from what it gives back. The service ends the kept conflict in
// the same step as the choice; the root follows in memory. A store failure
// rejects and leaves the conflict pending, so the dialog stays on it.
import type { MutationWifi } from '../../foundation/lan';
import type { FicheModule } from '../../foundation/modules/types';
import { sansConflit } from '../../foundation/synchro/conflitsEnAttente';
import type { ConflitSynchronisation } from '../../foundation/synchro/fusion';
import type { TablesRecues } from '../../foundation/lan';
import { appliquerMutation } from '../services/collaborateur/copieCollaborateur';
import { memeCompte } from '../services/collaborateur/fileParCompte';
import { changerConflitsGardes } from '../services/synchro/conflitsGardes';
import {
  conflitReglable,
  messageConflitEcarte,
  reglerConflitLocal,
  reglerConflitWifi,
  type ChoixConflit,
} from '../services/synchro/reglementConflit';
import { compterTables } from '../services/comptage/compterFiches';
import { auteurRacine, partagerChangement, type EtatPaquetRacine, type RacinePaquet } from './operationsPaquet';

export interface EtatResolutionRacine extends EtatPaquetRacine {
  jetonSession: string;
  enLigne: boolean;
  fileHorsLigneAffichee: MutationWifi[];
  tablesRecues: TablesRecues;
  comptesParModule: Record<string, number>;
  /** Why the last choice did nothing, or why an entry was set aside; the dialog shows it. */
  messageConflits: string;
}

export interface RacineResolution extends RacinePaquet<EtatResolutionRacine> {
  rafraichirSnapshotCollaborateur?: (jeton: string) => void | Promise<void>;
}

/** How a choice ended: settled, refused with a reason, or over a version the dialog did not show. */
type IssueChoix = { regle: true } | { refus: string } | { aJour: ConflitSynchronisation };

/**
 * A collaborator's choice, made for the account signed in when it starts: once another
 * account has signed in, its answer changes nothing that account sees.
 */
async function resoudreConflitWifi(racine: RacineResolution, conflit: ConflitSynchronisation, choix: ChoixConflit): Promise<IssueChoix> {
  const session = racine.lireEtat();
  const issue = await reglerConflitWifi(session, conflit, choix);
  racine.mettreAJour({ fileHorsLigneAffichee: issue.file, ...(issue.horsLigne ? { enLigne: false } : {}) });
  if (!memeCompte(session.utilisateurCourant, racine.lireEtat().utilisateurCourant)) return { regle: true };
  if (issue.erreur !== undefined) return { refus: issue.erreur };
  if (issue.conflitAJour) return { aJour: issue.conflitAJour };
  if (issue.enFile) {
    // The copy shows the kept version at once, as for any write made off the network.
    const tablesRecues = appliquerMutation(racine.lireEtat().tablesRecues, issue.enFile);
    racine.mettreAJour({ tablesRecues, comptesParModule: compterTables(tablesRecues as Record<string, FicheModule[]>) });
  }
  if (session.jetonSession) await racine.rafraichirSnapshotCollaborateur?.(session.jetonSession);
  return { regle: true };
}

/** A choice settled in this store; gives the conflict over the stored version when that one was not the dialog's. */
async function resoudreConflitLocal(racine: RacineResolution, conflit: ConflitSynchronisation, choix: ChoixConflit): Promise<IssueChoix> {
  const issue = await reglerConflitLocal(conflit, choix, auteurRacine(racine.lireEtat()));
  if ('conflitAJour' in issue) return { aJour: issue.conflitAJour };
  racine.mettreAJour({ messageEquipe: issue.message });
  partagerChangement(racine);
  return { regle: true };
}

/**
 * An entry this device cannot settle leaves the list with one sentence, so the ones
 * behind it can be reached. Kept or not, it is dropped from this session's list.
 */
async function ecarterConflit(racine: RacineResolution, conflit: ConflitSynchronisation): Promise<void> {
  const message = messageConflitEcarte(conflit);
  await changerConflitsGardes(racine.lireEtat(), (liste) => sansConflit(liste, conflit));
  racine.mettreAJour((courant) => ({
    conflitsSync: sansConflit(courant.conflitsSync, conflit),
    messageConflits: message,
    ...(courant.modeCollaborateur ? {} : { messageEquipe: message }),
  }));
}

/**
 * Settles the given conflict, then takes it off the pending list, or, when a version
 * the dialog did not show stands in the way, puts the conflict over that version in
 * its place for the dialog to show. A refused choice leaves it as it was and says why.
 */
export async function resoudreConflit(racine: RacineResolution, conflit: ConflitSynchronisation, choix: ChoixConflit): Promise<void> {
  racine.mettreAJour({ messageConflits: '' });
  if (!conflitReglable(conflit)) return ecarterConflit(racine, conflit);
  const issue =
    conflit.source === 'wifi' && racine.lireEtat().modeCollaborateur
      ? await resoudreConflitWifi(racine, conflit, choix)
      : await resoudreConflitLocal(racine, conflit, choix);
  if ('refus' in issue) {
    racine.mettreAJour({ messageConflits: issue.refus });
    return;
  }
  // Found by content: the list may have grown, or been read again, meanwhile.
  const aJour = 'aJour' in issue ? issue.aJour : undefined;
  racine.mettreAJour((courant) => ({ conflitsSync: sansConflit(courant.conflitsSync, conflit, aJour) }));
}
