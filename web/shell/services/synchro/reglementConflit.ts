// Settling one pending conflict with the user's choice. A package conflict, and
// the owner's edit that met a newer stored version, are settled in this store;
// a LAN conflict on a collaborator is settled on the
// owner's computer by a forced write, which waits in the offline queue when
// the network is gone rather than being lost.
import { ajouterFileHorsLigne, ecrireFileHorsLigne, envoyerMutation, lireFileHorsLigne, mutationDeDemande } from '../../../foundation/lan';
import type { FicheWifi, MutationWifi } from '../../../foundation/lan';
import { estampilleResolution, versionDe, type FicheDonnee } from '../../../foundation/modules/enveloppe';
import type { Compte } from '../../../foundation/secrets/compte';
import { uuidAleatoire } from '../../../foundation/secrets/crypto';
import type { ConflitSynchronisation } from '../../../foundation/synchro/fusion';
import { ecrireFicheResolue } from '../../../foundation/synchro/fusionStockee';
import { fileDuCompte, signerMutation } from '../collaborateur/fileParCompte';

export type ChoixConflit = 'local' | 'distant';

/**
 * The record as the choice keeps it: one version above both sides, made from
 * both. A version stored since the conflict arose (a collaborator's
 * write applied meanwhile) is passed too, so versions never go backwards.
 */
export function ficheRetenue(
  conflit: ConflitSynchronisation,
  choix: ChoixConflit,
  maintenant: Date,
  stockee?: FicheDonnee,
): FicheDonnee {
  const versions = [conflit.local, conflit.distant, ...(stockee ? [stockee] : [])].map(versionDe);
  const [choisie, autre] = choix === 'local' ? [conflit.local, conflit.distant] : [conflit.distant, conflit.local];
  return estampilleResolution(choisie, autre, versions, maintenant.toISOString());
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

/** The session a collaborator's choice is sent under. */
export interface SessionConflit {
  jetonSession: string;
  utilisateurCourant: Compte | null;
}

/** What a collaborator's choice left: the queue as it now stands, and the write kept in it, if any. */
export interface IssueConflitWifi {
  file: MutationWifi[];
  /** The owner's computer could not be reached: the device is off the network. */
  horsLigne: boolean;
  /** The forced write queued for later, which the copy shows at once. */
  enFile?: MutationWifi;
  /** Why the queue refused the write: kept nowhere, the conflict must stay pending. */
  erreur?: string;
}

export async function reglerConflitWifi(
  { jetonSession, utilisateurCourant }: SessionConflit,
  conflit: ConflitSynchronisation,
  choix: ChoixConflit,
): Promise<IssueConflitWifi> {
  const forcee = choix === 'local' ? mutationForcee(conflit, new Date()) : null;
  const compte = utilisateurCourant?.identifiant;
  const reponse = forcee && jetonSession ? await envoyerMutation(jetonSession, forcee, true, compte) : null;
  // The account's queued upserts of the record are superseded by the choice (queued
  // deletes carry no record and stay; other accounts' writes wait for their own session).
  const stockee = lireFileHorsLigne();
  const remplacees = new Set(fileDuCompte(stockee, utilisateurCourant).filter((mutation) => memeFiche(mutation, conflit)));
  const file = ecrireFileHorsLigne(stockee.filter((mutation) => !remplacees.has(mutation))).file;
  const horsLigne = reponse !== null && 'horsLigne' in reponse;
  // Not delivered (no network, or no live session): kept like any write made off the network.
  if (forcee && (!jetonSession || horsLigne || (reponse !== null && 'revoque' in reponse))) {
    // Sent again by the queue's flush once the owner's computer answers; an owner's
    // version changed meanwhile comes back as a new conflict instead of being overwritten.
    const ajout = ajouterFileHorsLigne(signerMutation(forcee, utilisateurCourant));
    return ajout.ok ? { file: ajout.file, horsLigne, enFile: forcee } : { file: ajout.file, horsLigne, erreur: ajout.erreur };
  }
  return { file, horsLigne };
}

/**
 * Writes the kept record with its journal entry in `auteur`'s name; gives the sentence to show.
 * A LAN conflict on this store is the owner's own edit meeting a newer stored version: the
 * distant side is what the store holds, so taking it writes nothing.
 */
export async function reglerConflitLocal(conflit: ConflitSynchronisation, choix: ChoixConflit, auteur: string): Promise<string> {
  if (conflit.source === 'wifi' && choix === 'distant') return messageResolution(conflit, choix);
  const maintenant = new Date();
  await ecrireFicheResolue(conflit.table, String(conflit.id), (stockee) => {
    const fiche = ficheRetenue(conflit, choix, maintenant, stockee);
    return {
      fiche,
      acte: {
        utilisateur: auteur,
        action: choix === 'local' ? 'CONFLIT_RESOLU_LOCAL' : 'CONFLIT_RESOLU_DISTANT',
        cible: `${conflit.table}:${String(conflit.id)}`,
        details: `version=${String(fiche.version_enregistrement)}`,
      },
    };
  });
  return messageResolution(conflit, choix);
}
