// Settling one pending conflict with the user's choice. A package conflict, and
// the owner's edit that met a newer stored version, are settled in this store;
// a LAN conflict on a collaborator is settled on the owner's computer by a write
// of the kept version, which waits in the offline queue when the network is gone
// rather than being lost. A choice settles only what the dialog showed: a version
// stored since, or a deletion since, comes back to the dialog first, and nothing
// else the account did (a later edit still queued) is touched.
import { ecrireFileHorsLigne, envoyerMutation, lireFileHorsLigne, mutationDeDemande } from '../../../foundation/lan';
import type { ConflitWifi, FicheWifi, MutationWifi } from '../../../foundation/lan';
import { tablesModules } from '../../../foundation/modules/catalogue';
import { estampilleResolution, identifiantVide, operationDe, versionDe, type FicheDonnee } from '../../../foundation/modules/enveloppe';
import type { Compte } from '../../../foundation/secrets/compte';
import { marqueurSuppression } from '../../../foundation/store/tombstones';
import { uuidAleatoire } from '../../../foundation/secrets/crypto';
import { sansConflit } from '../../../foundation/synchro/conflitsEnAttente';
import type { ConflitSynchronisation } from '../../../foundation/synchro/fusion';
import { ecrireFicheResolue, type IssueReglement } from '../../../foundation/synchro/fusionStockee';
import { messagesSynchro, nomCompte } from '../collaborateur/echangesCollaborateur';
import { signerMutation } from '../collaborateur/fileParCompte';
import { changerConflitsCollaborateur } from './conflitsGardes';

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

/**
 * Whether this device can settle the entry at all: a damaged row, or one naming a
 * module an update removed, has no table here to write to.
 */
export function conflitReglable(conflit: ConflitSynchronisation): boolean {
  return tablesModules.includes(conflit.table) && !identifiantVide(conflit.id);
}

/** Why an entry that can't be settled leaves the list: one sentence, the others stay to settle. */
export function messageConflitEcarte(conflit: ConflitSynchronisation): string {
  const id = identifiantVide(conflit.id) ? '?' : String(conflit.id);
  return `Conflit écarté : la fiche « ${id} » de la table « ${conflit.table || '?'} » ne peut pas être réglée sur cet appareil.`;
}

/** The conflict as it stands after a version of its side came back or changed: no longer deleted. */
function surVersion(conflit: ConflitSynchronisation, cote: ChoixConflit, fiche: FicheDonnee): ConflitSynchronisation {
  const { supprimee: _supprimee, ...reste } = conflit;
  return { ...reste, [cote]: fiche };
}

/**
 * The write that keeps this device's version over the owner's version the dialog
 * showed, named by its operation id (over none when that version was deleted since),
 * and only over it: a record deleted meanwhile is answered as a conflict too.
 */
export function mutationRetenue(conflit: ConflitSynchronisation, maintenant: Date): MutationWifi {
  const baseVersion = Number(conflit.distant.version_enregistrement);
  const demande = {
    type: 'upsert' as const,
    table: conflit.table,
    record: conflit.local as FicheWifi,
    ...(Number.isFinite(baseVersion) ? { base_version: baseVersion } : {}),
  };
  return {
    ...mutationDeDemande(demande, maintenant, uuidAleatoire()),
    base_op_uuid: conflit.supprimee === 'distant' ? null : operationDe(conflit.distant),
    exiger_base: true,
  };
}

/** The session a collaborator's choice is sent under; its account owns the choice whatever happens to the session meanwhile. */
export interface SessionConflit {
  jetonSession: string;
  utilisateurCourant: Compte | null;
}

/** What a collaborator's choice left: the queue as it now stands, and the write kept in it, if any. */
export interface IssueConflitWifi {
  file: MutationWifi[];
  /** The owner's computer could not be reached: the device is off the network. */
  horsLigne: boolean;
  /** The kept version queued for later, which the copy shows at once. */
  enFile?: MutationWifi;
  /** Why nothing was done: the owner's computer refused the choice, or the queue could not keep it. The conflict stays. */
  erreur?: string;
  /** The owner's computer holds a version the dialog did not show, or none: nothing was written, the conflict goes on over it. */
  conflitAJour?: ConflitSynchronisation;
}

/**
 * Ends the conflict for the account that chose, in one step with what the choice
 * leaves in the queue: the writes the conflict held go, and the kept version waits at
 * the end when it could not leave (never folded into an edit typed after the conflict,
 * which goes on its own and meets the choice like any write made from an older copy).
 * A kept version the queue refused keeps the conflict: it exists nowhere else.
 */
function conclureChoix(compte: Compte | null, conflit: ConflitSynchronisation, horsLigne: boolean, enFile?: MutationWifi): IssueConflitWifi {
  const tenues = new Set(conflit.operations ?? []);
  const reste = lireFileHorsLigne().filter((mutation) => !tenues.has(mutation.op_uuid));
  const ecriture = ecrireFileHorsLigne(enFile ? [...reste, signerMutation(enFile, compte)] : reste);
  if (!ecriture.ok && enFile) return { file: ecriture.file, horsLigne, erreur: ecriture.erreur };
  // A removal the storage refused leaves the choice to be asked again: sent again, it meets
  // its own version as another and comes back to the dialog, without writing.
  changerConflitsCollaborateur(compte, (liste) => sansConflit(liste, conflit));
  return { file: ecriture.file, horsLigne, ...(enFile ? { enFile } : {}) };
}

/** The conflict over what the owner's computer holds now: its version, or none when it was deleted since. */
function conflitApresRefus(conflit: ConflitSynchronisation, reponse: ConflitWifi): ConflitSynchronisation | null {
  if (reponse.current) return surVersion(conflit, 'distant', reponse.current);
  if (reponse.supprimee) return { ...conflit, supprimee: 'distant' };
  return null;
}

export async function reglerConflitWifi(
  { jetonSession, utilisateurCourant: compte }: SessionConflit,
  conflit: ConflitSynchronisation,
  choix: ChoixConflit,
): Promise<IssueConflitWifi> {
  if (choix === 'distant') return conclureChoix(compte, conflit, false);
  const retenue = mutationRetenue(conflit, new Date());
  // Without a live session it waits like any write made off the network.
  if (!jetonSession) return conclureChoix(compte, conflit, false, retenue);
  const reponse = await envoyerMutation(jetonSession, retenue, false, nomCompte(compte));
  if (reponse.ok) return conclureChoix(compte, conflit, false);
  if ('revoque' in reponse) return conclureChoix(compte, conflit, false, retenue);
  // Not reached: sent again by the queue's flush once the owner's computer answers. A disk
  // that failed there answered: that is a refusal like any other.
  if ('horsLigne' in reponse && !reponse.nonEnregistree) return conclureChoix(compte, conflit, true, retenue);
  const aJour = 'conflit' in reponse ? conflitApresRefus(conflit, reponse) : null;
  if (aJour) {
    // Not kept, the next start shows the dialog's version again: its choice then meets this one.
    changerConflitsCollaborateur(compte, (liste) => sansConflit(liste, conflit, aJour));
    return { file: lireFileHorsLigne(), horsLigne: false, conflitAJour: aJour };
  }
  // Refused (role, content, disk): the conflict and the queue stay as they were.
  return { file: lireFileHorsLigne(), horsLigne: false, erreur: reponse.erreur || messagesSynchro.refus };
}

/** A conflict settled on this computer: the sentence to show, or the conflict over a version stored since. */
export type IssueConflitLocal = { message: string } | { conflitAJour: ConflitSynchronisation };

/**
 * The side the store held when the dialog showed it: a package's conflict compares the
 * stored record with the package's; the owner's edit that met a newer stored version
 * compares the form with that version.
 */
const coteStocke = (conflit: ConflitSynchronisation): ChoixConflit => (conflit.source === 'paquet' ? 'local' : 'distant');

/** The journal entry of a choice; `details` says what it kept. */
function acteChoix(conflit: ConflitSynchronisation, choix: ChoixConflit, auteur: string, details: string) {
  return {
    utilisateur: auteur,
    action: choix === 'local' ? 'CONFLIT_RESOLU_LOCAL' : 'CONFLIT_RESOLU_DISTANT',
    cible: `${conflit.table}:${String(conflit.id)}`,
    details,
  };
}

/**
 * What the choice does over the record stored now. Another version stored since, or a
 * deletion since, takes its side's place for the dialog to show, and nothing is written.
 * Once the dialog shows the deletion, keeping that side keeps the record deleted, and
 * taking the other brings it back. A package's version kept out so is turned down for
 * good: the marker comes to cover it, so that the same package imported again brings
 * nothing back and the other computer deletes its copy at the next exchange. A LAN
 * conflict on this store is the owner's own edit meeting a newer stored version: the
 * other side is a form of this computer, and taking the stored side writes nothing.
 */
function reglementSurStockee(
  conflit: ConflitSynchronisation,
  choix: ChoixConflit,
  stockee: FicheDonnee | undefined,
  auteur: string,
  maintenant: Date,
): Omit<IssueReglement, 'conflits'> & { conflitAJour?: ConflitSynchronisation } {
  const cote = coteStocke(conflit);
  if (stockee === undefined && conflit.supprimee !== cote) return { conflitAJour: { ...conflit, supprimee: cote } };
  if (stockee !== undefined && (conflit.supprimee === cote || operationDe(stockee) !== operationDe(conflit[cote]))) {
    return { conflitAJour: surVersion(conflit, cote, stockee) };
  }
  if (choix === cote && conflit.source === 'paquet' && stockee === undefined) {
    const marqueur = marqueurSuppression(conflit.table, String(conflit.id), maintenant.toISOString(), auteur, conflit.distant);
    return { suppressionGardee: { marqueur, acte: acteChoix(conflit, choix, auteur, 'suppression conservée') } };
  }
  if (choix === cote && (stockee === undefined || conflit.source === 'wifi')) return {};
  const fiche = ficheRetenue(conflit, choix, maintenant, stockee);
  return { retenue: { fiche, acte: acteChoix(conflit, choix, auteur, `version=${String(fiche.version_enregistrement)}`) } };
}

/**
 * Writes the kept record with its journal entry in `auteur`'s name, and ends the
 * conflict in the same transaction, unless the store holds another version than the
 * dialog showed, or none: then nothing is written and the conflict goes on over it.
 */
export async function reglerConflitLocal(conflit: ConflitSynchronisation, choix: ChoixConflit, auteur: string): Promise<IssueConflitLocal> {
  const maintenant = new Date();
  let conflitAJour: ConflitSynchronisation | undefined;
  await ecrireFicheResolue(conflit.table, String(conflit.id), (stockee) => {
    const { conflitAJour: aJour, ...issue } = reglementSurStockee(conflit, choix, stockee, auteur, maintenant);
    conflitAJour = aJour;
    return { ...issue, conflits: (liste) => sansConflit(liste, conflit, aJour) };
  });
  return conflitAJour ? { conflitAJour } : { message: messageResolution(conflit, choix) };
}
