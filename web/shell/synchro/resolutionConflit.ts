// The conflict dialog's choice as the root runs it: the settling service, then
// the root's state from what it gives back. A failure rejects and leaves the
// conflict pending, so the dialog stays on it.
import type { MutationWifi } from '../../foundation/lan';
import type { FicheModule } from '../../foundation/modules/types';
import { sansConflit } from '../../foundation/synchro/conflitsEnAttente';
import type { ConflitSynchronisation } from '../../foundation/synchro/fusion';
import type { TablesRecues } from '../../foundation/lan';
import { appliquerMutation } from '../services/collaborateur/copieCollaborateur';
import { changerConflitsGardes } from '../services/synchro/conflitsGardes';
import { reglerConflitLocal, reglerConflitWifi, type ChoixConflit } from '../services/synchro/reglementConflit';
import { compterTables } from '../services/comptage/compterFiches';
import { auteurRacine, partagerChangement, type EtatPaquetRacine, type RacinePaquet } from './operationsPaquet';

export interface EtatResolutionRacine extends EtatPaquetRacine {
  jetonSession: string;
  enLigne: boolean;
  fileHorsLigneAffichee: MutationWifi[];
  tablesRecues: TablesRecues;
  comptesParModule: Record<string, number>;
}

export interface RacineResolution extends RacinePaquet<EtatResolutionRacine> {
  rafraichirSnapshotCollaborateur?: (jeton: string) => void | Promise<void>;
}

/** A collaborator's choice; gives the conflict over the owner's version when that one was not the dialog's. */
async function resoudreConflitWifi(
  racine: RacineResolution,
  conflit: ConflitSynchronisation,
  choix: ChoixConflit,
): Promise<ConflitSynchronisation | undefined> {
  const { jetonSession } = racine.lireEtat();
  const issue = await reglerConflitWifi(racine.lireEtat(), conflit, choix);
  racine.mettreAJour({ fileHorsLigneAffichee: issue.file, ...(issue.horsLigne ? { enLigne: false } : {}) });
  if (issue.erreur !== undefined) throw new Error(issue.erreur);
  if (issue.conflitAJour) return issue.conflitAJour;
  if (issue.enFile) {
    // The copy shows the kept version at once, as for any write made off the network.
    const tablesRecues = appliquerMutation(racine.lireEtat().tablesRecues, issue.enFile);
    racine.mettreAJour({ tablesRecues, comptesParModule: compterTables(tablesRecues as Record<string, FicheModule[]>) });
  }
  if (jetonSession) await racine.rafraichirSnapshotCollaborateur?.(jetonSession);
  return undefined;
}

/** A choice settled in this store; gives the conflict over the stored version when that one was not the dialog's. */
async function resoudreConflitLocal(
  racine: RacineResolution,
  conflit: ConflitSynchronisation,
  choix: ChoixConflit,
): Promise<ConflitSynchronisation | undefined> {
  const issue = await reglerConflitLocal(conflit, choix, auteurRacine(racine.lireEtat()));
  if ('conflitAJour' in issue) return issue.conflitAJour;
  racine.mettreAJour({ messageEquipe: issue.message });
  partagerChangement(racine);
  return undefined;
}

/**
 * Settles the given conflict, then takes it off the pending list, or, when a version
 * the dialog did not show stands in the way, puts the conflict over that version in
 * its place for the dialog to show.
 */
export async function resoudreConflit(racine: RacineResolution, conflit: ConflitSynchronisation, choix: ChoixConflit): Promise<void> {
  const aJour =
    conflit.source === 'wifi' && racine.lireEtat().modeCollaborateur
      ? await resoudreConflitWifi(racine, conflit, choix)
      : await resoudreConflitLocal(racine, conflit, choix);
  // Found by content: the list may have grown, or been read again, meanwhile.
  racine.mettreAJour((courant) => ({ conflitsSync: sansConflit(courant.conflitsSync, conflit, aJour) }));
  // Not kept, the change leaves a settled conflict that the next start shows again: a
  // choice made over it writes nothing over the version written since.
  await changerConflitsGardes(racine.lireEtat(), (liste) => sansConflit(liste, conflit, aJour));
}
