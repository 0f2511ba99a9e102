// The answers on a record's path, sorted once as they arrive into the closed
// shapes of `types.ts`: what the wire sent in another shape is left out here,
// so no caller has to test or cast a key again.
import type { Compte } from '../secrets/compte';
import { estObjet } from '../store/types';
import type { EchangeHttp } from './echangeHttp';
import { erreurOu } from './echangeHttp';
import { messagesWifi } from './messages';
import type {
  FicheWifi,
  HorsLigneWifi,
  MutationAcceptee,
  RefusWifi,
  ReponseWifi,
  ResultatMutation,
  ResultatSnapshot,
  ResultatSnapshotEtiquete,
  SessionOuverte,
  SnapshotRecu,
  TablesRecues,
} from './types';

/** A record of the shared copy: any JSON object carrying a text id. */
function estFicheWifi(valeur: unknown): valeur is FicheWifi {
  return estObjet(valeur) && typeof valeur.id === 'string';
}

const ficheOuRien = (valeur: unknown): FicheWifi | undefined => (estFicheWifi(valeur) ? valeur : undefined);

/**
 * The session's account. The server sends it without its secrets, and the shell
 * reads only its id, names and role: any object is taken, as it always was.
 */
function lireCompteWifi(valeur: unknown): Compte | undefined {
  return estObjet(valeur) ? (valeur as unknown as Compte) : undefined;
}

/** The session a login or an accepted join request opens; null when the answer opens none. */
export function lireSessionOuverte(reponse: ReponseWifi): SessionOuverte | null {
  const { ok, token, structure } = reponse;
  const compte = lireCompteWifi(reponse.compte);
  if (ok !== true || typeof token !== 'string' || token === '' || !compte) return null;
  return estObjet(structure) ? { token, compte, structure } : { token, compte };
}

/** Every list of the answer, each keeping only the records it can name. */
function lireTables(valeur: unknown): TablesRecues | undefined {
  if (!estObjet(valeur)) return undefined;
  const tables: TablesRecues = {};
  for (const [table, liste] of Object.entries(valeur)) {
    if (!Array.isArray(liste)) continue;
    tables[table] = liste.every(estFicheWifi) ? liste : liste.filter(estFicheWifi);
  }
  return tables;
}

const nombre = (valeur: unknown): number | undefined => (typeof valeur === 'number' ? valeur : undefined);

/** Keys whose value is undefined are left out, as the wire would. */
function sansVides<T extends object>(objet: T): T {
  return Object.fromEntries(Object.entries(objet).filter(([, valeur]) => valeur !== undefined)) as T;
}

function refus(corps: { erreur?: unknown }): RefusWifi {
  return { ok: false, erreur: erreurOu(corps, '') };
}

export function horsLigneMutation(): HorsLigneWifi {
  return { ok: false, horsLigne: true, erreur: messagesWifi.mutationHorsReseau };
}

export function horsLigneSnapshot(): RefusWifi {
  return { ok: false, erreur: messagesWifi.snapshotHorsReseau };
}

/** The snapshot route's answer once the session was accepted; a body that is not JSON reads as off the network. */
export function trierSnapshot(echange: EchangeHttp): ResultatSnapshot {
  const { corps } = echange;
  if (!corps) return horsLigneSnapshot();
  if (corps.ok !== true) return refus(corps);
  const snapshot: SnapshotRecu = {
    ok: true,
    structure: estObjet(corps.structure) ? corps.structure : undefined,
    compte: lireCompteWifi(corps.compte),
    tables: lireTables(corps.tables),
    revision: nombre(corps.revision),
    etiquette: typeof corps.etiquette === 'string' ? corps.etiquette : undefined,
  };
  return sansVides(snapshot);
}

/** The answer to a read that sent its tag: `inchange`, or the snapshot as above. */
export function trierSnapshotEtiquete(echange: EchangeHttp): ResultatSnapshotEtiquete {
  const { corps } = echange;
  if (corps?.ok === true && corps.inchange === true) {
    return sansVides({ ok: true as const, inchange: true as const, revision: nombre(corps.revision) });
  }
  return trierSnapshot(echange);
}

/** The write route's answer once the session was accepted. */
export function trierMutation(echange: EchangeHttp): ResultatMutation {
  const { statut, corps } = echange;
  // The owner's disk failed: the write is not saved and is kept to be sent again.
  if (statut === 503) return { ok: false, horsLigne: true, nonEnregistree: true, erreur: erreurOu(corps, messagesWifi.disqueMaitre) };
  if (statut === 403) return { ok: false, erreur: erreurOu(corps, messagesWifi.roleRefuse) };
  if (statut === 409) {
    return sansVides({
      ok: false as const,
      conflit: true as const,
      current: ficheOuRien(corps?.current),
      supprimee: corps?.supprimee === true ? (true as const) : undefined,
      revision: nombre(corps?.revision),
      erreur: erreurOu(corps, messagesWifi.conflit),
    });
  }
  if (!corps) return horsLigneMutation();
  if (corps.ok !== true) return refus(corps);
  const acceptee: MutationAcceptee = {
    ok: true,
    record: ficheOuRien(corps.record),
    revision: nombre(corps.revision),
    idempotent: corps.idempotent === true ? true : undefined,
  };
  return sansVides(acceptee);
}
