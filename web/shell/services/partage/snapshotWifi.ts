// The owner's shareable state as one JSON text, handed to the LAN server when
// sharing starts and after a sharing cycle that changed it. The text is kept
// as serialised pieces: after a change only the parts the store announced are
// read and serialised again, so one record's edit does not cost the whole copy.
// Only reads the store.
import { configApplication } from '../../../foundation/configuration/configApplication';
import {
  lireTablePartageable,
  partiesPartageables,
  partiesTouchees,
  tablesPartageables,
  type PartiePartageable,
} from '../../../foundation/lan-controle/etatPartageable';
import type { Invitation } from '../../../foundation/roles/invitations';
import type { Compte } from '../../../foundation/secrets/compte';
import { ecouterTablesModifiees } from '../../../foundation/store/annonces';
import type { Structure } from '../../../foundation/store/types';

/** What the snapshot falls back on when the store holds no identity or invitation list. */
export interface EtatSnapshot {
  structureCourante: Structure;
  invitationsEquipe: readonly Invitation[];
}

// The server only checks collaborators' logins: the owner's PIN hash and salt
// would let anyone on the network try the owner's PIN as a LAN login.
/** An account as the server gets it: whole for a collaborator, without secrets for the owner. */
export function comptePartage(compte: Compte): Compte {
  if (compte.role !== 'proprietaire') return compte;
  const { mot_de_passe_hash_hex, reconnect_secret, ...sansSecrets } = compte;
  return { ...sansSecrets, sel_hex: '', pin_hash_hex: '' };
}

/** The expiry in epoch milliseconds, computed from `expire_le` for an invitation stored without it. */
function avecExpirationMs(invitation: Invitation): Invitation {
  if (typeof invitation.expire_le_ms === 'number' && Number.isFinite(invitation.expire_le_ms)) return invitation;
  return { ...invitation, expire_le_ms: Date.parse(invitation.expire_le) };
}

/** The serialised values of the snapshot's parts, in the text's order: identity, accounts, invitations, each module table, markers, the collaborators' writes taken. */
export type PiecesSnapshot = readonly string[];

const entete =
  `{"app_nom":${JSON.stringify(configApplication.nom)},"app_version":${JSON.stringify(configApplication.version)}` +
  `,"identifiant_paquet":${JSON.stringify(configApplication.identifiantPaquet)},"structure":`;
const clesTables = tablesPartageables.map((table) => `${JSON.stringify(table)}:`);

/**
 * The snapshot's text, keys in the order the server's readers expect. Concatenated, not
 * joined: the engine links the pieces without copying them, and the one copy is made
 * when the bridge writes its message.
 */
export function texteSnapshot(pieces: PiecesSnapshot): string {
  const [structure, comptes, invitations, ...suite] = pieces;
  let tables = '';
  clesTables.forEach((cle, i) => (tables += (i === 0 ? '' : ',') + cle + suite[i]));
  const [tombstones, operationsLan] = suite.slice(clesTables.length);
  // The server replays none of the writes last named over the records before them.
  return entete + structure + ',"comptes":' + comptes + ',"invitations":' + invitations + ',"tables":{' + tables + '},"tombstones":' + tombstones + ',"operations_lan_appliquees":' + operationsLan + '}';
}

export const memesPieces = (a: PiecesSnapshot, b: PiecesSnapshot): boolean => a === b || (a.length === b.length && a.every((piece, i) => piece === b[i]));

type PartiesLues = { [P in PartiePartageable]: Awaited<ReturnType<(typeof partiesPartageables)[P]>> };

interface Memoire {
  lues: Partial<PartiesLues>;
  tables: Map<string, string>;
}

async function lirePartie<P extends PartiePartageable>(memoire: Memoire, partie: P): Promise<void> {
  memoire.lues[partie] = (await partiesPartageables[partie]()) as PartiesLues[P];
}

/** Reads the parts and tables named, serialises the module tables read, then the small parts from what memory holds. */
async function relire(memoire: Memoire, parties: Iterable<PartiePartageable>, tables: Iterable<string>, etat: EtatSnapshot): Promise<PiecesSnapshot> {
  for (const partie of parties) await lirePartie(memoire, partie);
  for (const table of tables) memoire.tables.set(table, JSON.stringify(await lireTablePartageable(table)));
  const { structure, comptes = [], invitations, tombstones = [], operationsLan = [] } = memoire.lues;
  return [
    JSON.stringify(structure ?? etat.structureCourante),
    JSON.stringify(comptes.map(comptePartage)),
    JSON.stringify((invitations ?? etat.invitationsEquipe).map(avecExpirationMs)),
    ...tablesPartageables.map((table) => memoire.tables.get(table) ?? '[]'),
    JSON.stringify(tombstones),
    JSON.stringify(operationsLan),
  ];
}

const toutesParties = Object.keys(partiesPartageables) as PartiePartageable[];

export async function construireSnapshotWifi(etat: EtatSnapshot): Promise<string> {
  return texteSnapshot(await relire({ lues: {}, tables: new Map() }, toutesParties, tablesPartageables, etat));
}

/** The snapshot kept up to date between sharing cycles. */
export interface SnapshotSuivi {
  /**
   * The pieces as of now. Reads again only what the store announced changed since the
   * last call; with nothing announced and the same page values it reads nothing and
   * gives the very same pieces back.
   */
  actualiser(etat: EtatSnapshot): Promise<PiecesSnapshot>;
  /** Stops listening; the next call reads everything again. */
  fermer(): void;
}

export function creerSnapshotSuivi(): SnapshotSuivi {
  let memoire: Memoire = { lues: {}, tables: new Map() };
  let parties = new Set<PartiePartageable>(toutesParties);
  let tables = new Set<string>(tablesPartageables);
  let pieces: PiecesSnapshot = [];
  let etatLu: EtatSnapshot | null = null;
  let arreterEcoute: (() => void) | null = null;

  return {
    async actualiser(etat) {
      // Heard before anything is read, so a change committed during the reads is read next time.
      arreterEcoute ??= ecouterTablesModifiees((modifiees) => {
        const touchees = partiesTouchees(modifiees);
        for (const partie of touchees.parties) parties.add(partie);
        for (const table of touchees.tables) tables.add(table);
      });
      const memesValeursPage = etatLu !== null && etatLu.structureCourante === etat.structureCourante && etatLu.invitationsEquipe === etat.invitationsEquipe;
      if (parties.size === 0 && tables.size === 0 && memesValeursPage) return pieces;
      const aLire = { parties, tables };
      parties = new Set();
      tables = new Set();
      etatLu = etat;
      try {
        pieces = await relire(memoire, aLire.parties, aLire.tables, etat);
      } catch (erreur) {
        // What was not read is read at the next call.
        for (const partie of aLire.parties) parties.add(partie);
        for (const table of aLire.tables) tables.add(table);
        throw erreur;
      }
      return pieces;
    },
    fermer() {
      arreterEcoute?.();
      arreterEcoute = null;
      memoire = { lues: {}, tables: new Map() };
      parties = new Set(toutesParties);
      tables = new Set(tablesPartageables);
      pieces = [];
      etatLu = null;
    },
  };
}
