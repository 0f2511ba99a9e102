// What a collaborator's device does between sign-in and sign-out, as the root
// runs it: each save or delete of the module screen becomes a write sent to
// the owner's computer (or queued while off the network), the queue is sent
// in order when the network is back, and the copy of the tables is read
// again. The exchanges are services; the state they change is the root's.
import { lireJetonWifi, memoriserJetonWifi, mutationDeDemande, type MutationEnFile, type MutationWifi, type TablesRecues } from '../../foundation/lan';
import type { FicheModule } from '../../foundation/modules/types';
import type { DemandeEcriture, ResultatEcriture } from '../../modules/types';
import type { EtatPartage } from '../etat/etatPartage';
import type { EtatRacine } from '../etat/etatRacine';
import type { Compte } from '../../foundation/secrets/compte';
import { memeCompte } from '../services/collaborateur/fileParCompte';
import { appliquerMutation } from '../services/collaborateur/copieCollaborateur';
import { garderRefusCompte, refusCumules } from '../services/collaborateur/refusParCompte';
import {
  envoyerEcriture,
  envoyerFile,
  fileDuCompteConnecte,
  lireCopiePartagee,
  messagesSynchro,
  mettreMutationEnFile,
} from '../services/collaborateur/echangesCollaborateur';
import { compterTables } from '../services/comptage/compterFiches';
import { garderEtMontrerConflit, montrerConflits } from '../synchro/conflitsRacine';

/** The copy a read produced and the owner's tag for it. */
export interface CopieEtiquetee {
  etiquette: string;
  tables: TablesRecues;
}

/** The root's state, the flush under way on this page, if any, and the last copy read. */
export interface RacineCollaborateur extends EtatPartage<EtatRacine> {
  vidageEnCours: { current: Promise<void> | null };
  copieLue: { current: CopieEtiquetee | null };
}

/**
 * The tag to send: the last read's, while the copy shown is still that read's.
 * A write laid over it here, or queued writes sent since, make a whole read due.
 */
function etiquetteTenue(racine: RacineCollaborateur): string {
  const lue = racine.copieLue.current;
  return lue && lue.tables === racine.lireEtat().tablesRecues ? lue.etiquette : '';
}

/**
 * Whether the session of `compte` is still the one signed in: an exchange started
 * under it answers for that account alone, and changes nothing of another's session.
 */
function sessionDe(racine: RacineCollaborateur, compte: Compte | null): () => boolean {
  return () => {
    const etat = racine.lireEtat();
    return etat.jetonSession !== '' && memeCompte(compte, etat.utilisateurCourant);
  };
}

/** The queued writes that the signed-in account's session sends; other accounts' wait. */
export function fileDeLaSession(racine: RacineCollaborateur): MutationEnFile[] {
  return fileDuCompteConnecte(racine.lireEtat().utilisateurCourant);
}

/**
 * The session ends here; the collaborator mode, the queue, the reconnect record and
 * the account's kept conflicts stay, the conflicts for that account's next session only.
 * The refusals the banner showed it go with it: the next account never sees them.
 */
export function finirSessionCollaborateur(racine: RacineCollaborateur, messageSession: string): void {
  memoriserJetonWifi(null);
  racine.mettreAJour({ jetonSession: '', utilisateurCourant: null, tablesRecues: {}, conflitsSync: [], messageConflits: '', refusFileHorsLigne: null, messageSession });
}

function changerCopie(racine: RacineCollaborateur, tablesRecues: TablesRecues): void {
  racine.mettreAJour({ tablesRecues, comptesParModule: compterTables(tablesRecues as Record<string, FicheModule[]>) });
}

/** Reads the shared copy again; answers that come after the session ended, or another account signed in, change nothing. */
export async function rafraichirSnapshotCollaborateur(racine: RacineCollaborateur, jeton: string): Promise<void> {
  if (!jeton) return;
  const compte = racine.lireEtat().utilisateurCourant;
  racine.mettreAJour({ miseAJourEnCours: true });
  try {
    const lecture = await lireCopiePartagee(jeton, compte, etiquetteTenue(racine));
    if (!sessionDe(racine, compte)()) return;
    const stocke = lireJetonWifi();
    if (stocke && stocke !== jeton) racine.mettreAJour({ jetonSession: stocke });
    if (lecture.type === 'revoquee') {
      finirSessionCollaborateur(racine, lecture.message);
      return;
    }
    if (lecture.type === 'injoignable') {
      racine.mettreAJour({ enLigne: false });
      return;
    }
    if (lecture.type === 'inchangee') {
      racine.mettreAJour({ enLigne: true });
      return;
    }
    racine.mettreAJour({
      enLigne: true,
      ...(lecture.structure ? { structureCourante: lecture.structure } : {}),
      ...(lecture.compte ? { utilisateurCourant: lecture.compte } : {}),
    });
    if (lecture.tables) changerCopie(racine, lecture.tables);
    const tables = racine.lireEtat().tablesRecues;
    racine.copieLue.current = lecture.etiquette ? { etiquette: lecture.etiquette, tables } : null;
  } finally {
    racine.mettreAJour({ miseAJourEnCours: false });
  }
}

/**
 * The flush belongs to the account signed in when it starts: once that session has ended
 * it stops before its next write, its conflicts stay kept under that account for its next
 * session, and a refusal of its token never ends another account's session.
 */
async function viderFile(racine: RacineCollaborateur, jeton: string): Promise<void> {
  if (fileDeLaSession(racine).length === 0 || !jeton) return;
  const compte = racine.lireEtat().utilisateurCourant;
  const enCours = sessionDe(racine, compte);
  const envoi = await envoyerFile(jeton, compte, enCours);
  if (envoi.type === 'revoquee') {
    if (enCours()) finirSessionCollaborateur(racine, envoi.message);
    return;
  }
  const { file, horsLigne, conflits, refus } = envoi;
  // A sent write may have been refused: only a whole read shows it gone.
  racine.copieLue.current = null;
  if (horsLigne) racine.mettreAJour({ enLigne: false });
  racine.mettreAJour({ fileHorsLigneAffichee: file });
  if (!enCours()) {
    // The refused writes have left the queue: their sentence, kept for their account, is all that is left of them.
    if (refus.nombre > 0) garderRefusCompte(compte, refus);
    return;
  }
  if (refus.nombre > 0) racine.mettreAJour((etat) => ({ refusFileHorsLigne: refusCumules(etat.refusFileHorsLigne, refus) }));
  montrerConflits(racine, conflits);
  if (!horsLigne) await rafraichirSnapshotCollaborateur(racine, racine.lireEtat().jetonSession || jeton);
}

/**
 * Sends the signed-in account's queued writes in order. One flush at a time: a
 * call made while one runs (a tick, "Synchroniser", a new write) waits for it
 * instead of sending the same writes again.
 */
export function viderFileHorsLigne(racine: RacineCollaborateur, jeton: string): Promise<void> {
  if (racine.vidageEnCours.current) return racine.vidageEnCours.current;
  const vidage = viderFile(racine, jeton).finally(() => {
    racine.vidageEnCours.current = null;
  });
  racine.vidageEnCours.current = vidage;
  return vidage;
}

/** The module screen's write on a collaborator's device. */
export async function envoyerMutationCollaborateur(racine: RacineCollaborateur, demande: DemandeEcriture): Promise<ResultatEcriture> {
  if (!racine.lireEtat().jetonSession) return { ok: false, message: messagesSynchro.sessionInactive };
  const mutation = mutationDeDemande(demande);
  // Writes reach the owner's computer in the order they were made: older
  // queued ones go first. Off the network the write waits behind them without
  // a request of its own; the loop sends them all once the network is back.
  if (fileDeLaSession(racine).length > 0) {
    if (!racine.lireEtat().enLigne) return mettreEnFile(racine, mutation);
    await viderFileHorsLigne(racine, racine.lireEtat().jetonSession);
    if (fileDeLaSession(racine).length > 0 && racine.lireEtat().jetonSession) return mettreEnFile(racine, mutation);
  }
  const jeton = racine.lireEtat().jetonSession;
  if (!jeton) return { ok: false, message: racine.lireEtat().messageSession || messagesSynchro.sessionInactive };
  const envoi = await envoyerEcriture(jeton, mutation, racine.lireEtat().utilisateurCourant);
  switch (envoi.type) {
    case 'revoquee':
      finirSessionCollaborateur(racine, envoi.message);
      return { ok: false, message: envoi.message };
    case 'horsLigne':
      return mettreEnFile(racine, mutation, envoi.message);
    case 'conflit':
      // The form closes on a conflict: its content must first be kept where a reload finds it.
      if (!(await garderEtMontrerConflit(racine, envoi.conflit))) return { ok: false, message: messagesSynchro.conflitNonGarde };
      return { ok: false, conflit: true, message: messagesSynchro.conflit };
    case 'acceptee':
      racine.mettreAJour({ enLigne: true });
      await rafraichirSnapshotCollaborateur(racine, racine.lireEtat().jetonSession || jeton);
      return { ok: true, record: envoi.record as ResultatEcriture['record'] };
    case 'refusee':
      return { ok: false, message: envoi.message };
  }
}

/**
 * Off the network, or refused by the owner's failing disk (`message` says so),
 * the write waits in the queue and shows in the copy at once.
 */
function mettreEnFile(racine: RacineCollaborateur, mutation: MutationWifi, message: string = messagesSynchro.horsLigne): ResultatEcriture {
  const ajout = mettreMutationEnFile(mutation, racine.lireEtat().utilisateurCourant);
  racine.mettreAJour({ enLigne: false, fileHorsLigneAffichee: ajout.file });
  // A queue the storage refused holds nothing: the write is not reported as kept.
  if (!ajout.ok) return { ok: false, message: ajout.erreur };
  changerCopie(racine, appliquerMutation(racine.lireEtat().tablesRecues, mutation));
  return { ok: true, horsLigne: true, record: mutation.record, message };
}
