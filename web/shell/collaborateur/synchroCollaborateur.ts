// What a collaborator's device does between sign-in and sign-out: each save or
// delete of the module screen becomes a write sent to the owner's computer (or
// queued while off the network), the queue is sent in order when the network
// is back, and the copy of the tables is read again. All state is the root's.
import {
  ajouterFileHorsLigne,
  ecrireFileHorsLigne,
  envoyerMutation,
  lireFileHorsLigne,
  lireJetonWifi,
  lireSnapshotWifi,
  memoriserJetonWifi,
  mutationDeDemande,
  type MutationEnFile,
  type MutationWifi,
  type ResultatMutation,
  type TablesRecues,
} from '../../foundation/lan';
import type { FicheModule } from '../../foundation/modules/types';
import { completerStructure } from '../../foundation/store/types';
import type { ConflitSynchronisation } from '../../foundation/synchro/fusion';
import type { DemandeEcriture, ResultatEcriture } from '../../modules/types';
import type { EtatPartage } from '../etatPartage';
import type { EtatRacine, RefusFileHorsLigne } from '../racine/etatRacine';
import { compterTables } from '../tableau/compterFiches';
import { appliquerMutation, copieDepuisSnapshot } from './copieCollaborateur';
import { fileDuCompte, signerMutation } from './fileParCompte';

/** The root's state, and the flush under way on this page, if any. */
export interface RacineCollaborateur extends EtatPartage<EtatRacine> {
  vidageEnCours: { current: Promise<void> | null };
}

export const messagesSynchro = {
  sessionInactive: 'Session Wi-Fi non active.',
  revoqueeEcriture: 'Session révoquée ou expirée par le Propriétaire.',
  revoqueeLecture: 'Votre session a été révoquée par le patron.',
  revoqueeFile: 'Session révoquée ou expirée.',
  horsLigne: 'Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.',
  conflit: 'Conflit de version détecté (HTTP 409) : choisissez la version à conserver.',
  refus: "Action refusée par l'appareil maître.",
} as const;

const texte = (valeur: unknown): string => (typeof valeur === 'string' ? valeur : '');

/** The session account's name: a request of its session is never renewed as another account's. */
const compteSession = (racine: RacineCollaborateur) => texte(racine.lireEtat().utilisateurCourant?.identifiant) || undefined;

/** The queued writes that the signed-in account's session sends; other accounts' wait. */
export function fileDeLaSession(racine: RacineCollaborateur): MutationEnFile[] {
  return fileDuCompte(lireFileHorsLigne(), racine.lireEtat().utilisateurCourant);
}

/** The session ends here; the collaborator mode, the queue and the reconnect record stay. */
export function finirSessionCollaborateur(racine: RacineCollaborateur, messageSession: string): void {
  memoriserJetonWifi(null);
  racine.mettreAJour({ jetonSession: '', utilisateurCourant: null, tablesRecues: {}, messageSession });
}

function changerCopie(racine: RacineCollaborateur, tablesRecues: TablesRecues): void {
  racine.mettreAJour({ tablesRecues, comptesParModule: compterTables(tablesRecues as Record<string, FicheModule[]>) });
}

/** A 409 that names the owner's record, for a write that carries one, as the conflict to settle. */
function conflitWifi(mutation: MutationWifi, reponse: ResultatMutation): ConflitSynchronisation | null {
  if (!('conflit' in reponse) || !reponse.current || !mutation.record) return null;
  const local = mutation.record;
  return { table: mutation.table, id: local.id, local, distant: reponse.current, source: 'wifi' };
}

/** Reads the shared copy again; answers that come after the session ended change nothing. */
export async function rafraichirSnapshotCollaborateur(racine: RacineCollaborateur, jeton: string): Promise<void> {
  if (!jeton) return;
  racine.mettreAJour({ miseAJourEnCours: true });
  try {
    const reponse = await lireSnapshotWifi(jeton, compteSession(racine));
    if (!racine.lireEtat().jetonSession) return;
    const stocke = lireJetonWifi();
    if (stocke && stocke !== jeton) racine.mettreAJour({ jetonSession: stocke });
    if ('revoque' in reponse) {
      finirSessionCollaborateur(racine, reponse.erreur || messagesSynchro.revoqueeLecture);
      return;
    }
    if (reponse.ok !== true) {
      racine.mettreAJour({ enLigne: false });
      return;
    }
    racine.mettreAJour({
      enLigne: true,
      ...(reponse.structure ? { structureCourante: completerStructure(reponse.structure) } : {}),
      ...(reponse.compte ? { utilisateurCourant: reponse.compte } : {}),
    });
    if (reponse.tables) changerCopie(racine, copieDepuisSnapshot(reponse.tables, fileDeLaSession(racine)));
  } finally {
    racine.mettreAJour({ miseAJourEnCours: false });
  }
}

const texteMutation = (mutation: MutationWifi) => JSON.stringify(mutation);

/**
 * Takes out of the stored queue the writes that were sent, as they were read:
 * a write queued while the flush ran, or queued again with new content, stays.
 */
function retirerEnvoyees(envoyees: readonly MutationWifi[]): MutationWifi[] {
  const parties = new Set(envoyees.map(texteMutation));
  const reste = lireFileHorsLigne().filter((mutation) => !parties.has(texteMutation(mutation)));
  return ecrireFileHorsLigne(reste).file;
}

async function viderFile(racine: RacineCollaborateur, jeton: string): Promise<void> {
  const file = fileDeLaSession(racine);
  if (file.length === 0 || !jeton) return;
  const envoyees: MutationWifi[] = [];
  const conflits: ConflitSynchronisation[] = [];
  const refus: RefusFileHorsLigne = { nombre: 0, raison: '' };
  let horsLigne = false;
  for (const mutation of file) {
    const reponse = await envoyerMutation(jeton, mutation, false, compteSession(racine));
    if ('revoque' in reponse) {
      finirSessionCollaborateur(racine, reponse.erreur || messagesSynchro.revoqueeFile);
      return;
    }
    if ('horsLigne' in reponse) {
      horsLigne = true;
      racine.mettreAJour({ enLigne: false });
      break;
    }
    const conflit = conflitWifi(mutation, reponse);
    if (conflit) {
      conflits.push(conflit);
    } else if (!reponse.ok) {
      refus.nombre += 1;
      refus.raison = reponse.erreur || messagesSynchro.refus;
    }
    envoyees.push(mutation);
  }
  racine.mettreAJour((etat) => ({
    fileHorsLigneAffichee: retirerEnvoyees(envoyees),
    ...(conflits.length > 0 ? { conflitsSync: [...etat.conflitsSync, ...conflits] } : {}),
    ...(refus.nombre > 0
      ? { refusFileHorsLigne: { nombre: (etat.refusFileHorsLigne?.nombre ?? 0) + refus.nombre, raison: refus.raison } }
      : {}),
  }));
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
  const reponse = await envoyerMutation(jeton, mutation, false, compteSession(racine));
  if ('revoque' in reponse) {
    finirSessionCollaborateur(racine, reponse.erreur || messagesSynchro.revoqueeEcriture);
    return { ok: false, message: reponse.erreur || messagesSynchro.revoqueeEcriture };
  }
  if ('horsLigne' in reponse) return mettreEnFile(racine, mutation);
  const conflit = conflitWifi(mutation, reponse);
  if (conflit) {
    racine.mettreAJour((etat) => ({ conflitsSync: [...etat.conflitsSync, conflit] }));
    return { ok: false, conflit: true, message: messagesSynchro.conflit };
  }
  if (reponse.ok) {
    racine.mettreAJour({ enLigne: true });
    await rafraichirSnapshotCollaborateur(racine, racine.lireEtat().jetonSession || jeton);
    return { ok: true, record: reponse.record ?? mutation.record };
  }
  return { ok: false, message: reponse.erreur || messagesSynchro.refus };
}

/** Off the network the write waits in the queue and shows in the copy at once. */
function mettreEnFile(racine: RacineCollaborateur, mutation: MutationWifi): ResultatEcriture {
  const ajout = ajouterFileHorsLigne(signerMutation(mutation, racine.lireEtat().utilisateurCourant));
  racine.mettreAJour({ enLigne: false, fileHorsLigneAffichee: ajout.file });
  // A queue the storage refused holds nothing: the write is not reported as kept.
  if (!ajout.ok) return { ok: false, message: ajout.erreur };
  changerCopie(racine, appliquerMutation(racine.lireEtat().tablesRecues, mutation));
  return { ok: true, horsLigne: true, record: mutation.record, message: messagesSynchro.horsLigne };
}
