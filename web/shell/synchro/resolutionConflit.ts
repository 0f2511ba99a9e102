// The conflict dialog's choice as the root runs it: the settling service, then
// the root's state from what it gives back. A failure rejects and leaves the
// conflict pending, so the dialog stays on it.
import type { MutationWifi } from '../../foundation/lan';
import type { FicheModule } from '../../foundation/modules/types';
import type { ConflitSynchronisation } from '../../foundation/synchro/fusion';
import type { TablesRecues } from '../../foundation/lan';
import { appliquerMutation } from '../services/collaborateur/copieCollaborateur';
import { reglerConflitLocal, reglerConflitWifi, type ChoixConflit } from '../services/synchro/reglementConflit';
import { compterTables } from '../services/comptage/compterFiches';
import { auteurRacine, partagerChangement, type EtatPaquetRacine, type RacinePaquet } from './operationsPaquet';

export interface EtatResolutionRacine extends EtatPaquetRacine {
  modeCollaborateur: boolean;
  jetonSession: string;
  enLigne: boolean;
  fileHorsLigneAffichee: MutationWifi[];
  tablesRecues: TablesRecues;
  comptesParModule: Record<string, number>;
}

export interface RacineResolution extends RacinePaquet<EtatResolutionRacine> {
  rafraichirSnapshotCollaborateur?: (jeton: string) => void | Promise<void>;
}

async function resoudreConflitWifi(racine: RacineResolution, conflit: ConflitSynchronisation, choix: ChoixConflit) {
  const { jetonSession } = racine.lireEtat();
  const issue = await reglerConflitWifi(racine.lireEtat(), conflit, choix);
  racine.mettreAJour({ fileHorsLigneAffichee: issue.file, ...(issue.horsLigne ? { enLigne: false } : {}) });
  if (issue.erreur !== undefined) throw new Error(issue.erreur);
  if (issue.enFile) {
    // The copy shows the kept version at once, as for any write made off the network.
    const tablesRecues = appliquerMutation(racine.lireEtat().tablesRecues, issue.enFile);
    racine.mettreAJour({ tablesRecues, comptesParModule: compterTables(tablesRecues as Record<string, FicheModule[]>) });
  }
  if (jetonSession) await racine.rafraichirSnapshotCollaborateur?.(jetonSession);
}

/** Settles the given conflict, then takes it off the pending list. */
export async function resoudreConflit(racine: RacineResolution, conflit: ConflitSynchronisation, choix: ChoixConflit): Promise<void> {
  if (conflit.source === 'wifi' && racine.lireEtat().modeCollaborateur) await resoudreConflitWifi(racine, conflit, choix);
  else {
    racine.mettreAJour({ messageEquipe: await reglerConflitLocal(conflit, choix, auteurRacine(racine.lireEtat())) });
    partagerChangement(racine);
  }
  // By identity: the list may have been put aside, or have grown, meanwhile.
  racine.mettreAJour((courant) => ({ conflitsSync: courant.conflitsSync.filter((enAttente) => enAttente !== conflit) }));
}
