// The owner's sharing cycle: pull what the collaborators did from the LAN
// server, apply it to the store in their names, then hand the server a fresh
// snapshot when what it holds changed. Cycles never overlap; a local change
// made while one runs asks for exactly one more after it, so the change
// reaches the server without waiting for the next tick. What a cycle learns (the server's state, the merged
// accounts and invitations) it gives as it goes; the root shows it.
import { estHoteNatif } from '../../../foundation/hote/hote';
import { defautMutation, ecarterEcriture, raisonRefusMagasin } from '../../../foundation/lan-controle/ecrituresEcartees';
import { ajouterAuLot, lireLotStocke, lotEstVide, stockerLot, stockerPosition, type LotTire } from '../../../foundation/lan-controle/lotTire';
import { confirmerMutationsWifi, publierSnapshotWifi, tirerMutationsWifi } from '../../../foundation/lan-controle/serveurWifi';
import type { EtatServeurWifi, MutationsTirees, ObjetWifi } from '../../../foundation/lan-controle/types';
import { fusionnerComptesTires, fusionnerInvitationsTirees } from '../../../foundation/roles/equipeStockee';
import { lireComptes } from '../../../foundation/store/comptes';
import type { Invitation } from '../../../foundation/roles/invitations';
import type { Compte } from '../../../foundation/secrets/compte';
import {
  enregistrerFiche,
  enregistrerFicheDepuis,
  estPlusRecente,
  releverVersion,
  supprimerFicheDepuis,
  supprimerFiches,
  type VueFiche,
} from '../../../foundation/store/fiches';
import { moduleParTable } from '../../../foundation/modules/catalogue';
import type { FicheModule } from '../../../foundation/modules/types';
import { referenceFiche } from '../../../modules/fiche/contenuFiche';
import type { Structure } from '../../../foundation/store/types';
import { creerSnapshotSuivi, memesPieces, texteSnapshot, type PiecesSnapshot } from './snapshotWifi';

export const AUTEUR_COLLABORATEUR_INCONNU = 'collab_wifi';

export interface EtatCycleRacine {
  etatServeurWifi: EtatServeurWifi;
  comptesLocaux: Compte[];
  invitationsEquipe: Invitation[];
  structureCourante: Structure;
}

/** What a cycle has learnt, given as soon as it is known. */
export type ResultatCycle =
  | { type: 'tirage'; tire: Partial<MutationsTirees> }
  | { type: 'comptes'; comptes: Compte[] }
  | { type: 'invitations'; invitations: Invitation[] };

export interface SourcesCycle {
  /** The values a cycle reads, as they stand now. */
  lireEtat(): Omit<EtatCycleRacine, 'comptesLocaux'>;
  surResultat(resultat: ResultatCycle): void;
}

export interface CyclePartage {
  /** After a local change: a cycle now, or one more right after the running one. */
  synchroniserPosteMaitre(): Promise<void>;
  /** The sharing timer's tick: skipped while a cycle runs. */
  tic(): Promise<void>;
  /** Work that must not interleave with a cycle, such as a snapshot the team screen publishes. */
  exclusif<T>(travail: () => Promise<T>): Promise<T>;
  /** Stops following the store; the next cycle reads and hands over everything again. */
  fermer(): void;
}

const texte = (valeur: unknown) => (typeof valeur === 'string' ? valeur : '');

/** Why a collaborator's write or delete over a version this computer has changed since is set aside. */
function raisonModifieeIci(table: string, gardee: FicheModule, suppression: boolean): string {
  const module = moduleParTable(table);
  const fiche = module ? `${module.objetCentral} « ${referenceFiche(module, gardee)} »` : `« ${gardee.id} »`;
  const issue = suppression ? "sa suppression n'est pas appliquée et la version de cet ordinateur est gardée" : 'la version de cet ordinateur est gardée';
  return `la fiche ${fiche} a été modifiée sur cet ordinateur entre-temps ; ${issue}`;
}

/**
 * The record a pulled write replaced or deleted on the server, by its operation id (null:
 * the server held none); undefined from an older server, which does not say.
 */
function vueDuServeur(mutation: ObjetWifi): VueFiche | undefined {
  const remplace = mutation.op_uuid_remplace;
  return typeof remplace === 'string' || remplace === null ? { operation: remplace } : undefined;
}

/**
 * Writes a pulled upsert. One that names the record it replaced on the server is taken
 * only over that record: when the store holds a change the server had not seen, it is
 * set aside and the owner's version stays. One from an older server applies as it comes.
 */
async function appliquerEcriture(mutation: ObjetWifi, table: string, auteur: string, operation: string | undefined): Promise<void> {
  const record = mutation.record as ObjetWifi;
  const vue = vueDuServeur(mutation);
  if (vue === undefined) {
    await enregistrerFiche(table, record, auteur, false, operation);
    return;
  }
  const issue = await enregistrerFicheDepuis(table, record, auteur, vue, operation);
  if (!estPlusRecente(issue)) return;
  // Raised first: a second delivery after a crash between the two finds it done and sets the write aside then.
  const version = Number(record.version_enregistrement);
  if (Number.isSafeInteger(version)) await releverVersion(table, String(issue.plusRecente.id), version);
  await ecarterEcriture(mutation, raisonModifieeIci(table, issue.plusRecente, false), auteur);
}

/** Applies a pulled delete by the same rule: the owner's change is never deleted unseen. */
async function appliquerSuppression(mutation: ObjetWifi, table: string, auteur: string, operation: string | undefined): Promise<void> {
  const id = String(mutation.id);
  const vue = vueDuServeur(mutation);
  if (vue === undefined) {
    await supprimerFiches(table, [id], auteur, operation);
    return;
  }
  const issue = await supprimerFicheDepuis(table, id, auteur, vue, operation);
  if (estPlusRecente(issue)) await ecarterEcriture(mutation, raisonModifieeIci(table, issue.plusRecente, true), auteur);
}

/**
 * Applies one pulled write, or sets it aside when it is malformed, its content is
 * refused by the store or it would write over a change the server had not seen; a write
 * the store took already (handed over again) changes nothing. Any other failure rejects,
 * and the write waits in the lot for the next cycle.
 */
async function appliquerMutation(mutation: ObjetWifi): Promise<void> {
  const auteur = texte(mutation.utilisateur) || AUTEUR_COLLABORATEUR_INCONNU;
  const defaut = defautMutation(mutation);
  if (defaut !== null) {
    await ecarterEcriture(mutation, defaut, auteur);
    return;
  }
  const table = texte(mutation.table);
  const operation = texte(mutation.op_uuid) || undefined;
  try {
    if (mutation.type === 'upsert') await appliquerEcriture(mutation, table, auteur, operation);
    else await appliquerSuppression(mutation, table, auteur, operation);
  } catch (erreur) {
    const refus = raisonRefusMagasin(erreur);
    if (refus === null) throw erreur;
    await ecarterEcriture(mutation, refus, auteur);
  }
}

function etatApresTirage(etat: EtatServeurWifi, tire: Partial<MutationsTirees>): EtatServeurWifi {
  return {
    ...etat,
    ...(Array.isArray(tire.sessions) ? { sessions: tire.sessions } : {}),
    ...(Array.isArray(tire.demandes) ? { demandes: tire.demandes } : {}),
    ...(typeof tire.revision === 'number' ? { revision: tire.revision } : {}),
    ...(typeof tire.disque_en_echec === 'boolean' ? { disque_en_echec: tire.disque_en_echec } : {}),
  };
}

/** The state as a result changes it. */
export function etatApresResultat(etat: EtatCycleRacine, resultat: ResultatCycle): Partial<EtatCycleRacine> {
  switch (resultat.type) {
    case 'tirage':
      return { etatServeurWifi: etatApresTirage(etat.etatServeurWifi, resultat.tire) };
    case 'comptes':
      return { comptesLocaux: resultat.comptes };
    case 'invitations':
      return { invitationsEquipe: resultat.invitations };
  }
}

export function creerCyclePartage(racine: SourcesCycle, enCours: { current: boolean }): CyclePartage {
  // Null until the lot a former page may have left has been read.
  let lot: LotTire | null = null;
  let relance = false;
  let courant: Promise<void> | null = null;
  let file: Promise<unknown> = Promise.resolve();

  const enFile = <T>(travail: () => Promise<T>): Promise<T> => {
    const resultat = file.then(travail, travail);
    file = resultat.catch(() => undefined);
    return resultat;
  };

  // The mirror is a safety net for a closed page: when the store refuses it, memory still holds the lot.
  // Most cycles pull nothing: an empty lot already stored empty is not written again.
  let stockeVide = false;
  // A position only means something over the lot as stored whole: none is written after a failed store.
  let lotStocke = false;
  const memoriser = async (suivant: LotTire) => {
    lot = suivant;
    if (stockeVide && lotEstVide(suivant)) return;
    try {
      await stockerLot(suivant);
      stockeVide = lotEstVide(suivant);
      lotStocke = true;
    } catch {
      stockeVide = false;
      lotStocke = false;
    }
  };

  const snapshot = creerSnapshotSuivi();
  // What the server last received from this page, and its revision right after.
  let remis: { pieces: PiecesSnapshot; revision: number } | null = null;

  /**
   * Hands the server the snapshot when it differs from the one last handed over, or
   * when `forcer` says the server's copy moved otherwise. An idle cycle reads nothing.
   */
  async function remettreSnapshot(forcer: boolean): Promise<void> {
    const pieces = await snapshot.actualiser(racine.lireEtat());
    if (!forcer && remis !== null && memesPieces(pieces, remis.pieces)) return;
    const { revision } = await publierSnapshotWifi(texteSnapshot(pieces));
    remis = { pieces, revision };
  }

  /** Applies the lot part by part, each part dropped from it once applied and its operation id noted in `prises`. */
  async function appliquerLot(enAttente: LotTire, prises: string[]): Promise<void> {
    let reste = enAttente;
    // Counted from the head of the lot as last stored whole.
    let position = 0;
    while (reste.mutations.length > 0) {
      await appliquerMutation(reste.mutations[0]);
      const operation = texte(reste.mutations[0].op_uuid);
      if (operation !== '') prises.push(operation);
      reste = { ...reste, mutations: reste.mutations.slice(1) };
      lot = reste;
      position += 1;
      stockeVide = false;
      if (lotStocke) await stockerPosition(position).catch(() => undefined);
    }
    if (reste.comptes_maj !== null) {
      if (reste.comptes_maj.length > 0) {
        await fusionnerComptesTires(reste.comptes_maj);
        racine.surResultat({ type: 'comptes', comptes: await lireComptes() });
      }
      reste = { ...reste, comptes_maj: null };
      await memoriser(reste);
    }
    if (reste.invitations_maj !== null) {
      const invitations = await fusionnerInvitationsTirees(reste.invitations_maj, racine.lireEtat().invitationsEquipe);
      racine.surResultat({ type: 'invitations', invitations });
      reste = { ...reste, invitations_maj: null };
    }
    await memoriser(reste);
  }

  async function cycle(): Promise<void> {
    if (!racine.lireEtat().etatServeurWifi.actif || !estHoteNatif()) return;
    lot ??= await lireLotStocke();
    const tire = await tirerMutationsWifi();
    // Sharing stopped while the pull was under way: its sessions and join requests belong to a
    // server that no longer runs, but what it handed over is applied all the same.
    if (racine.lireEtat().etatServeurWifi.actif) racine.surResultat({ type: 'tirage', tire });
    await memoriser(ajouterAuLot(lot, tire));
    // What the server changed on its copy is handed back as the owner's store took it (writes
    // in the owner's numbering, lists as merged). Only accepted writes and snapshots raise the
    // server's revision: with none pulled, any other revision than the one our hand-over left
    // means its copy was replaced (a new start).
    const forcer = !lotEstVide(lot) || tire.revision !== remis?.revision;
    // Counts and open lists hear each applied write from the store itself.
    const prises: string[] = [];
    try {
      await appliquerLot(lot, prises);
    } finally {
      // What the store holds leaves the server's queue, also when a later write failed:
      // the snapshot below must not have those writes replayed over newer versions.
      if (prises.length > 0) await confirmerMutationsWifi(prises);
    }
    // Only once nothing pulled is left unapplied: the snapshot replaces the server's copy.
    if (racine.lireEtat().etatServeurWifi.actif) await remettreSnapshot(forcer);
  }

  function lancer(relancerSiOccupe: boolean): Promise<void> {
    if (enCours.current) {
      if (relancerSiOccupe) relance = true;
      return courant ?? Promise.resolve();
    }
    enCours.current = true;
    courant = enFile(async () => {
      try {
        do {
          relance = false;
          try {
            await cycle();
          } catch {
            // A failed cycle ends silently; what it pulled stays in the lot for the next one.
          }
        } while (relance);
      } finally {
        // Cleared in the same step as the last check, so no request falls between the two.
        enCours.current = false;
        courant = null;
      }
    });
    return courant;
  }

  return {
    synchroniserPosteMaitre: () => lancer(true),
    tic: () => lancer(false),
    exclusif: (travail) => enFile(travail),
    fermer: () => {
      snapshot.fermer();
      remis = null;
    },
  };
}
