// Settling one pending conflict with the user's choice. A package conflict is
// settled in this store; a LAN conflict on a collaborator is settled on the
// owner's computer by a forced write, which waits in the offline queue when
// the network is gone rather than being lost.
import { ecrireJournalise } from '../../foundation/journal/journal';
import { ajouterFileHorsLigne, ecrireFileHorsLigne, envoyerMutation, lireFileHorsLigne, mutationDeDemande } from '../../foundation/lan';
import type { FicheWifi, MutationWifi, TablesRecues } from '../../foundation/lan';
import { estampilleResolution, type FicheDonnee } from '../../foundation/modules/enveloppe';
import type { FicheModule } from '../../foundation/modules/types';
import { uuidAleatoire } from '../../foundation/secrets/crypto';
import { baseLocale } from '../../foundation/store/base';
import type { ConflitSynchronisation } from '../../foundation/synchro/fusion';
import { appliquerMutation } from '../collaborateur/copieCollaborateur';
import { fileDuCompte, signerMutation } from '../collaborateur/fileParCompte';
import { compterTables } from '../tableau/compterFiches';
import { auteurRacine, partagerChangement, type EtatPaquetRacine, type RacinePaquet } from './operationsPaquet';

export type ChoixConflit = 'local' | 'distant';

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

const version = (fiche: FicheDonnee) => {
  const valeur = Number(fiche.version_enregistrement);
  return Number.isFinite(valeur) && valeur > 0 ? valeur : 1;
};

/**
 * The record as the choice keeps it: one version above both sides, a new
 * operation id. A version stored since the conflict arose (a collaborator's
 * write applied meanwhile) is passed too, so versions never go backwards.
 */
export function ficheRetenue(
  conflit: ConflitSynchronisation,
  choix: ChoixConflit,
  maintenant: Date,
  stockee?: FicheDonnee,
): FicheDonnee {
  const versions = [conflit.local, conflit.distant, ...(stockee ? [stockee] : [])].map(version);
  return estampilleResolution(choix === 'local' ? conflit.local : conflit.distant, versions, maintenant.toISOString());
}

export function messageResolution(conflit: ConflitSynchronisation, choix: ChoixConflit): string {
  const suite = choix === 'local' ? 'version locale conservée' : 'version distante appliquée';
  return `Conflit résolu sur ${String(conflit.id).slice(0, 10)} (${suite}).`;
}

const memeFiche = (mutation: MutationWifi, conflit: ConflitSynchronisation) =>
  mutation.table === conflit.table && mutation.record !== undefined && String(mutation.record.id) === String(conflit.id);

/** The forced write that keeps this device's version over the owner's current one. */
export function mutationForcee(conflit: ConflitSynchronisation, maintenant: Date): MutationWifi {
  const baseVersion = Number(conflit.distant.version_enregistrement);
  const demande = {
    type: 'upsert' as const,
    table: conflit.table,
    record: conflit.local as FicheWifi,
    ...(Number.isFinite(baseVersion) ? { base_version: baseVersion } : {}),
  };
  return mutationDeDemande(demande, maintenant, uuidAleatoire());
}

async function resoudreConflitWifi(racine: RacineResolution, conflit: ConflitSynchronisation, choix: ChoixConflit) {
  const { jetonSession, utilisateurCourant } = racine.lireEtat();
  const forcee = choix === 'local' ? mutationForcee(conflit, new Date()) : null;
  const compte = utilisateurCourant?.identifiant;
  const reponse = forcee && jetonSession ? await envoyerMutation(jetonSession, forcee, true, compte) : null;
  // The account's queued upserts of the record are superseded by the choice (queued
  // deletes carry no record and stay; other accounts' writes wait for their own session).
  const stockee = lireFileHorsLigne();
  const remplacees = new Set(fileDuCompte(stockee, utilisateurCourant).filter((mutation) => memeFiche(mutation, conflit)));
  let file = ecrireFileHorsLigne(stockee.filter((mutation) => !remplacees.has(mutation))).file;
  const horsLigne = reponse !== null && 'horsLigne' in reponse;
  // Not delivered (no network, or no live session): kept like any write made off the network.
  if (forcee && (!jetonSession || horsLigne || (reponse !== null && 'revoque' in reponse))) {
    // Sent again by the queue's flush once the owner's computer answers; an owner's
    // version changed meanwhile comes back as a new conflict instead of being overwritten.
    const ajout = ajouterFileHorsLigne(signerMutation(forcee, utilisateurCourant));
    racine.mettreAJour({ fileHorsLigneAffichee: ajout.file, ...(horsLigne ? { enLigne: false } : {}) });
    // Kept nowhere else: the conflict stays pending so the choice can be made again.
    if (!ajout.ok) throw new Error(ajout.erreur);
    file = ajout.file;
    // The copy shows the kept version at once, as for any write made off the network.
    const tablesRecues = appliquerMutation(racine.lireEtat().tablesRecues, forcee);
    racine.mettreAJour({ tablesRecues, comptesParModule: compterTables(tablesRecues as Record<string, FicheModule[]>) });
  }
  racine.mettreAJour({ fileHorsLigneAffichee: file });
  if (jetonSession) await racine.rafraichirSnapshotCollaborateur?.(jetonSession);
}

async function resoudreConflitLocal(racine: RacineResolution, conflit: ConflitSynchronisation, choix: ChoixConflit) {
  const table = baseLocale.tableFiches(conflit.table);
  const maintenant = new Date();
  // The record and its journal entry in one transaction: a failure changes neither.
  await ecrireJournalise([conflit.table], async () => {
    const fiche = ficheRetenue(conflit, choix, maintenant, await table.get(String(conflit.id)));
    return {
      resultat: undefined,
      acte: {
        utilisateur: auteurRacine(racine.lireEtat()),
        action: choix === 'local' ? 'CONFLIT_RESOLU_LOCAL' : 'CONFLIT_RESOLU_DISTANT',
        cible: `${conflit.table}:${String(conflit.id)}`,
        details: `version=${String(fiche.version_enregistrement)}`,
      },
      ecrire: () => table.put(fiche as never),
    };
  });
  racine.mettreAJour({ messageEquipe: messageResolution(conflit, choix) });
  partagerChangement(racine);
}

/**
 * Settles the given conflict, then takes it off the pending list. A failure
 * rejects and leaves it there, so the dialog stays on it.
 */
export async function resoudreConflit(racine: RacineResolution, conflit: ConflitSynchronisation, choix: ChoixConflit): Promise<void> {
  const etat = racine.lireEtat();
  if (conflit.source === 'wifi' && etat.modeCollaborateur) await resoudreConflitWifi(racine, conflit, choix);
  else await resoudreConflitLocal(racine, conflit, choix);
  // By identity: the list may have been put aside, or have grown, meanwhile.
  racine.mettreAJour((courant) => ({ conflitsSync: courant.conflitsSync.filter((enAttente) => enAttente !== conflit) }));
}
