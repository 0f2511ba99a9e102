// The owner's controls of the LAN server that runs inside the desktop host.
// Outside the host every control has a fixed answer and touches no network.
import { hoteBureau, type HoteBureau } from '../hote/hote';
import type {
  EtatServeurWifi,
  MutationsTirees,
  ReponseConfirmationWifi,
  ReponseDecouverteWifi,
  ReponsePublicationWifi,
} from './types';

export const PORT_SERVEUR_WIFI = 47820;

export const etatServeurWifiParDefaut: Readonly<EtatServeurWifi> = Object.freeze({
  actif: false,
  ip: '127.0.0.1',
  port: PORT_SERVEUR_WIFI,
  url_base: '',
  sessions: [],
  revision: 0,
});

const etatParDefaut = (): EtatServeurWifi => ({ ...etatServeurWifiParDefaut, sessions: [] });

/** Calls a command whose answer is a JSON text; a rejection or bad JSON rejects. */
async function appelerJson<T>(hote: HoteBureau, commande: string, args?: Record<string, unknown>): Promise<T> {
  const texte = await (args === undefined ? hote.invoke(commande) : hote.invoke(commande, args));
  return JSON.parse(String(texte)) as T;
}

export async function demarrerServeurWifi(snapshotJson: string, port = PORT_SERVEUR_WIFI): Promise<EtatServeurWifi> {
  const hote = hoteBureau();
  if (!hote) return { ...etatParDefaut(), url_base: globalThis.location?.origin ?? '' };
  return appelerJson(hote, 'demarrer_serveur_wifi', { port, snapshotJson });
}

export async function arreterServeurWifi(): Promise<{ ok: true }> {
  const hote = hoteBureau();
  if (hote) await hote.invoke('arreter_serveur_wifi');
  return { ok: true };
}

/** Never fails: a start-up of the owner's computer must not stop on the LAN state. */
export async function lireEtatServeurWifi(): Promise<EtatServeurWifi> {
  const hote = hoteBureau();
  if (!hote) return etatParDefaut();
  try {
    return await appelerJson<EtatServeurWifi>(hote, 'etat_serveur_wifi');
  } catch {
    return etatParDefaut();
  }
}

export async function publierSnapshotWifi(snapshotJson: string): Promise<ReponsePublicationWifi> {
  const hote = hoteBureau();
  if (!hote) return { ok: false, revision: 0 };
  return appelerJson(hote, 'maj_snapshot_wifi', { snapshotJson });
}

export async function deciderDemandeWifi(demandeId: string, accepter: boolean): Promise<EtatServeurWifi> {
  const hote = hoteBureau();
  if (!hote) return etatParDefaut();
  return appelerJson(hote, 'decider_demande_wifi', { demandeId, accepter });
}

/** Never fails: no owner's computer found and a failed search both answer ok false. */
export async function decouvrirMaitreWifi(pkg: string, code = ''): Promise<ReponseDecouverteWifi> {
  const hote = hoteBureau();
  if (!hote) return { ok: false };
  try {
    return await appelerJson<ReponseDecouverteWifi>(hote, 'decouvrir_maitre_wifi', { pkg, code });
  } catch {
    return { ok: false };
  }
}

/** The server hands its writes over again at every pull until `confirmerMutationsWifi` names them. */
export async function tirerMutationsWifi(): Promise<MutationsTirees> {
  const hote = hoteBureau();
  if (!hote) return { mutations: [], sessions: [], revision: 0 };
  return appelerJson(hote, 'tirer_mutations_wifi', { garder: true });
}

/** The owner's store holds these writes (by operation id): the server lets them go. */
export async function confirmerMutationsWifi(opUuids: string[]): Promise<ReponseConfirmationWifi> {
  const hote = hoteBureau();
  if (!hote) return { ok: true, confirmees: 0 };
  return appelerJson(hote, 'confirmer_mutations_wifi', { opUuids });
}

export async function revoquerSessionWifi(token: string): Promise<{ ok: true }> {
  const hote = hoteBureau();
  if (hote) await hote.invoke('revoquer_session_wifi', { token });
  return { ok: true };
}
