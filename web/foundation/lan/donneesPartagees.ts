// Reading the shared copy and sending writes. A 401 is cured once by a
// reconnection when a reconnect record exists; the repeated request's answer
// is then sorted by the same rules as the first one (a conflict stays a
// conflict), except that it never reconnects again. A reconnection lost on the
// network counts as a request lost on the network. Neither operation raises.
import { jetonObtenu, reconnecter, revoque } from './adhesion';
import { echanger, enTeteJeton, erreurOu, type EchangeHttp } from './echangeHttp';
import { lireReconnexion } from './etatCollaborateur';
import { urlApiWifi } from './localisation';
import { messagesWifi } from './messages';
import { horsLigneMutation, horsLigneSnapshot, trierMutation, trierSnapshot, trierSnapshotEtiquete } from './reponses';
import type { MutationEnFile, RefusWifi, ResultatMutation, ResultatSnapshot, ResultatSnapshotEtiquete, RevoqueWifi } from './types';

interface Regles<R> {
  envoyer: (jeton: string) => Promise<EchangeHttp>;
  /** The statuses that mean a refused session. */
  refuse: (statut: number) => boolean;
  /** Sorts every other answer. */
  trier: (echange: EchangeHttp) => R;
  /** The result standing for a network failure. */
  horsLigne: () => R;
  /** A revocation reported by the reconnection is passed on with its own sentence. */
  erreurDeLaReconnexion: boolean;
  /** The session account's `identifiant`, when the caller knows it. */
  compte?: string;
}

/**
 * The device's reconnect record renews only its own account's session: used for
 * another account's, it would carry that session's requests under its name.
 */
function reconnexionPour(compte: string | undefined): boolean {
  const enregistrement = lireReconnexion();
  return enregistrement !== null && (compte === undefined || enregistrement.identifiant === compte);
}

async function envoyerAvecReconnexion<R>(jeton: string, regles: Regles<R>): Promise<R | RevoqueWifi> {
  const { envoyer, refuse, trier, horsLigne, compte } = regles;
  let premier: EchangeHttp;
  try {
    premier = await envoyer(jeton);
  } catch {
    return horsLigne();
  }
  if (!refuse(premier.statut)) return trier(premier);
  if (reconnexionPour(compte)) {
    const reconnexion = await reconnecter();
    const nouveauJeton = jetonObtenu(reconnexion);
    // The owner's computer could not be reached to renew the session: nothing
    // says it is over, so the request counts as made off the network.
    if ('horsLigne' in reconnexion && reconnexion.horsLigne === true) return horsLigne();
    if (nouveauJeton) {
      let repete: EchangeHttp;
      try {
        repete = await envoyer(nouveauJeton);
      } catch {
        return horsLigne();
      }
      return refuse(repete.statut) ? revoque(erreurOu(repete.corps, messagesWifi.revoquee)) : trier(repete);
    }
    if (regles.erreurDeLaReconnexion && 'revoque' in reconnexion) {
      return revoque(erreurOu(reconnexion, messagesWifi.revoquee));
    }
  }
  return revoque(erreurOu(premier.corps, messagesWifi.revoquee));
}

function lireSnapshot<R extends ResultatSnapshotEtiquete>(jeton: string, chemin: string, trier: (echange: EchangeHttp) => R, compte?: string): Promise<R | RefusWifi | RevoqueWifi> {
  return envoyerAvecReconnexion<R | RefusWifi>(jeton, {
    envoyer: (j) =>
      echanger(urlApiWifi(chemin), {
        method: 'GET',
        headers: { ...enTeteJeton(j), Accept: 'application/json' },
        cache: 'no-store',
      }),
    refuse: (statut) => statut === 401 || statut === 403,
    trier,
    horsLigne: horsLigneSnapshot,
    erreurDeLaReconnexion: true,
    compte,
  });
}

export function lireSnapshotWifi(jeton: string, compte?: string): Promise<ResultatSnapshot> {
  return lireSnapshot(jeton, '/api/wifi/snapshot', trierSnapshot, compte);
}

/**
 * Reads the shared copy, sending the tag of the copy held (empty when none):
 * the owner's computer answers `inchange` while that copy is still its own,
 * and tags every new one it sends.
 */
export function lireSnapshotDepuis(jeton: string, etiquette: string, compte?: string): Promise<ResultatSnapshotEtiquete> {
  return lireSnapshot(jeton, `/api/wifi/snapshot?etiquette=${encodeURIComponent(etiquette)}`, trierSnapshotEtiquete, compte);
}

export function envoyerMutation(jeton: string, mutation: MutationEnFile, force = false, compte?: string): Promise<ResultatMutation> {
  // A queued write's author and folded operation ids stay on this device: the owner's
  // computer knows the session's account, and the write leaves as every server reads it.
  const { auteur: _auteur, operations_repliees: _repliees, ...envoi } = mutation;
  const corps = JSON.stringify({ ...envoi, force });
  return envoyerAvecReconnexion<ResultatMutation>(jeton, {
    envoyer: (j) =>
      echanger(urlApiWifi('/api/wifi/mutate'), {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', ...enTeteJeton(j) },
        body: corps,
      }),
    refuse: (statut) => statut === 401,
    trier: trierMutation,
    horsLigne: horsLigneMutation,
    erreurDeLaReconnexion: false,
    compte,
  });
}
