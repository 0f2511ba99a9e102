// Test support: a desktop host whose LAN commands work on a small in-memory
// server, so that the owner's page runs its real LAN controls.
import { vi } from 'vitest';
import type { ObjetWifi } from '../../foundation/lan-controle/types';

export interface ServeurWifiEssai {
  actif: boolean;
  revision: number;
  sessions: ObjetWifi[];
  demandes: ObjetWifi[];
  /** Accepted writes waiting for the owner's pull, or for its confirmation when it pulls to keep them. */
  mutations: ObjetWifi[];
  /** The operation ids of each confirmation, in order. */
  confirmations: string[][];
  comptes_maj: ObjetWifi[] | null;
  invitations_maj: ObjetWifi[] | null;
  /** Every snapshot received, parsed, oldest first. */
  snapshots: Record<string, unknown>[];
  decisions: { demandeId: string; accepter: boolean }[];
  revocations: string[];
  /** Links the page asked the host to open (WhatsApp). */
  liensOuverts: string[];
  /** Files the page saved through the host: name and decoded text. */
  fichiers: { nom: string; texte: string }[];
  /** Commands that reject with this French text. */
  echecs: Record<string, string>;
  /** Called before each pull answers; a test holds a pull open through it. */
  avantTirage?: () => Promise<void>;
  invoke: ReturnType<typeof vi.fn>;
}

const URL_BASE = 'http://192.168.1.20:47820';

export function installerHoteWifiEssai(): ServeurWifiEssai {
  const serveur: ServeurWifiEssai = {
    actif: false,
    revision: 1,
    sessions: [],
    demandes: [],
    mutations: [],
    confirmations: [],
    comptes_maj: null,
    invitations_maj: null,
    snapshots: [],
    decisions: [],
    revocations: [],
    liensOuverts: [],
    fichiers: [],
    echecs: {},
    invoke: vi.fn(),
  };
  const etat = () =>
    JSON.stringify({
      actif: serveur.actif,
      demandes: serveur.demandes,
      ip: serveur.actif ? '192.168.1.20' : '127.0.0.1',
      port: 47820,
      revision: serveur.revision,
      sessions: serveur.sessions,
      url_base: serveur.actif ? URL_BASE : '',
    });
  const commandes: Record<string, (args: Record<string, unknown>) => Promise<unknown> | unknown> = {
    demarrer_serveur_wifi: (args) => {
      serveur.snapshots.push(JSON.parse(String(args.snapshotJson)));
      serveur.actif = true;
      return etat();
    },
    arreter_serveur_wifi: () => {
      serveur.actif = false;
      return null;
    },
    etat_serveur_wifi: etat,
    maj_snapshot_wifi: (args) => {
      serveur.snapshots.push(JSON.parse(String(args.snapshotJson)));
      serveur.revision += 1;
      return JSON.stringify({ ok: true, revision: serveur.revision });
    },
    tirer_mutations_wifi: async (args) => {
      await serveur.avantTirage?.();
      const tire = {
        comptes_maj: serveur.comptes_maj,
        demandes: serveur.demandes,
        invitations_maj: serveur.invitations_maj,
        mutations: serveur.mutations,
        revision: serveur.revision,
        sessions: serveur.sessions,
      };
      if (args.garder !== true) serveur.mutations = [];
      serveur.comptes_maj = null;
      serveur.invitations_maj = null;
      return JSON.stringify(tire);
    },
    confirmer_mutations_wifi: (args) => {
      const ids = (args.opUuids as string[]).map(String);
      serveur.confirmations.push(ids);
      const avant = serveur.mutations.length;
      serveur.mutations = serveur.mutations.filter((m) => !ids.includes(String(m.op_uuid)));
      return JSON.stringify({ confirmees: avant - serveur.mutations.length, ok: true });
    },
    decider_demande_wifi: (args) => {
      const demandeId = String(args.demandeId);
      serveur.decisions.push({ demandeId, accepter: args.accepter === true });
      const demande = serveur.demandes.find((d) => d.id === demandeId);
      serveur.demandes = serveur.demandes.filter((d) => d !== demande);
      if (demande && args.accepter === true) {
        serveur.sessions.push({ token: `jeton-${demandeId}`, compte_id: demande.collaborateur_id, nom_complet: demande.nom_complet });
      }
      return etat();
    },
    revoquer_session_wifi: (args) => {
      serveur.revocations.push(String(args.token));
      serveur.sessions = serveur.sessions.filter((s) => s.token !== args.token);
      return null;
    },
    enregistrer_fichier_local: (args) => {
      const nom = String(args.nomFichier);
      serveur.fichiers.push({ nom, texte: Buffer.from(String(args.contenuBase64), 'base64').toString('utf8') });
      return `/home/patron/Documents/TALMOR/${nom}`;
    },
    ouvrir_url_externe: (args) => {
      serveur.liensOuverts.push(String(args.url));
      return null;
    },
  };
  serveur.invoke = vi.fn(async (commande: string, args: Record<string, unknown> = {}) => {
    if (serveur.echecs[commande]) throw serveur.echecs[commande];
    const executer = commandes[commande];
    if (!executer) throw `Commande inconnue : ${commande}`;
    return executer(args);
  });
  vi.stubGlobal('__TALMOR__', { invoke: serveur.invoke });
  return serveur;
}

/** The commands the host received, in order. */
export const commandesRecues = (serveur: ServeurWifiEssai) => serveur.invoke.mock.calls.map((appel) => appel[0] as string);
