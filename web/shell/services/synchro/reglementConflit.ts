// Settling one pending conflict with the user's choice. A package conflict, and
// the owner's edit that met a newer stored version, are settled in this store;
// a LAN conflict on a collaborator is settled on the owner's computer by a write
// of the kept version, which waits in the offline queue when the network is gone
// rather than being lost. Either is written only over the version the dialog
// showed: a version stored since comes back to the dialog first.
import { ajouterFileHorsLigne, ecrireFileHorsLigne, envoyerMutation, lireFileHorsLigne, mutationDeDemande } from '../../../foundation/lan';
import type { FicheWifi, MutationWifi, ResultatMutation } from '../../../foundation/lan';
import { estampilleResolution, operationDe, versionDe, type FicheDonnee } from '../../../foundation/modules/enveloppe';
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

/** The write that keeps this device's version over the owner's version the dialog showed. */
export function mutationRetenue(conflit: ConflitSynchronisation, maintenant: Date): MutationWifi {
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
  /** The owner's computer holds a version the dialog did not show: nothing was written, the conflict goes on over it. */
  conflitAJour?: ConflitSynchronisation;
}

/**
 * Sends the kept version on the version the dialog showed, never forced, so the
 * owner's computer answers a version stored since with a conflict. One whose number
 * only was raised since (same operation id) holds what the dialog showed: the write
 * goes again on that number.
 */
async function envoyerRetenue(jeton: string, mutation: MutationWifi, conflit: ConflitSynchronisation, compte?: string): Promise<ResultatMutation> {
  const reponse = await envoyerMutation(jeton, mutation, false, compte);
  if (!('conflit' in reponse) || !reponse.current || operationDe(reponse.current) !== operationDe(conflit.distant)) return reponse;
  return envoyerMutation(jeton, { ...mutation, base_version: versionDe(reponse.current) }, false, compte);
}

export async function reglerConflitWifi(
  { jetonSession, utilisateurCourant }: SessionConflit,
  conflit: ConflitSynchronisation,
  choix: ChoixConflit,
): Promise<IssueConflitWifi> {
  const retenue = choix === 'local' ? mutationRetenue(conflit, new Date()) : null;
  // Not delivered (no network, or no live session): kept like any write made off the network.
  let nonLivree = retenue !== null && !jetonSession;
  let horsLigne = false;
  if (retenue && jetonSession) {
    const reponse = await envoyerRetenue(jetonSession, retenue, conflit, utilisateurCourant?.identifiant);
    if ('conflit' in reponse) {
      // Nothing was written, and the queue stays as it is: the choice is made again over the owner's version.
      const file = lireFileHorsLigne();
      if (reponse.current) return { file, horsLigne, conflitAJour: { ...conflit, distant: reponse.current } };
      return { file, horsLigne, erreur: reponse.erreur };
    }
    horsLigne = 'horsLigne' in reponse;
    nonLivree = horsLigne || 'revoque' in reponse;
  }
  // The account's queued upserts of the record are superseded by the choice (queued
  // deletes carry no record and stay; other accounts' writes wait for their own session).
  const stockee = lireFileHorsLigne();
  const remplacees = new Set(fileDuCompte(stockee, utilisateurCourant).filter((mutation) => memeFiche(mutation, conflit)));
  const file = ecrireFileHorsLigne(stockee.filter((mutation) => !remplacees.has(mutation))).file;
  if (retenue && nonLivree) {
    // Sent again by the queue's flush once the owner's computer answers; an owner's
    // version changed meanwhile comes back as a new conflict instead of being overwritten.
    const ajout = ajouterFileHorsLigne(signerMutation(retenue, utilisateurCourant));
    return ajout.ok ? { file: ajout.file, horsLigne, enFile: retenue } : { file: ajout.file, horsLigne, erreur: ajout.erreur };
  }
  return { file, horsLigne };
}

/** A conflict settled on this computer: the sentence to show, or the conflict over a version stored since. */
export type IssueConflitLocal = { message: string } | { conflitAJour: ConflitSynchronisation };

/**
 * The side the store held when the dialog showed it: a package's conflict compares the
 * stored record with the package's; the owner's edit that met a newer stored version
 * compares the form with that version.
 */
const coteStocke = (conflit: ConflitSynchronisation) => (conflit.source === 'paquet' ? 'local' : 'distant');

/**
 * Writes the kept record with its journal entry in `auteur`'s name, unless the store
 * holds another version than the dialog showed: then nothing is written and that
 * version takes its side's place. A LAN conflict on this store is the owner's own
 * edit meeting a newer stored version: the distant side is what the store holds, so
 * taking it writes nothing.
 */
export async function reglerConflitLocal(conflit: ConflitSynchronisation, choix: ChoixConflit, auteur: string): Promise<IssueConflitLocal> {
  const cote = coteStocke(conflit);
  const maintenant = new Date();
  let depuis: FicheDonnee | undefined;
  await ecrireFicheResolue(conflit.table, String(conflit.id), (stockee) => {
    if (stockee && operationDe(stockee) !== operationDe(conflit[cote])) {
      depuis = stockee;
      return null;
    }
    if (conflit.source === 'wifi' && choix === 'distant') return null;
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
  return depuis ? { conflitAJour: { ...conflit, [cote]: depuis } } : { message: messageResolution(conflit, choix) };
}
