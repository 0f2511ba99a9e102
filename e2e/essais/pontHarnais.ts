// Test only, never shipped: a desktop-host bridge for the owner's page in
// Chromium. The page's LAN commands go to the LAN server's harness, which runs
// the real server on loopback; the addresses it reports are turned into
// loopback ones so that no request leaves the machine.
import type { BrowserContext } from 'playwright-core';
import type { HarnaisLan } from './harnaisLan';

export interface PontHarnais {
  /** The server's port once started (kept across restarts: the collaborators' origin). */
  port: number;
  /** Links the page asked the host to open. */
  liensOuverts: string[];
  /** The last snapshot the page handed the server, parsed. */
  dernierSnapshot: Record<string, unknown> | null;
  /** Called before each pull reaches the server; a test holds a sharing cycle at its pull through it. */
  avantTirage?: () => Promise<void>;
}

type Arguments = Record<string, unknown>;

export async function brancherPontHarnais(contexte: BrowserContext, harnais: HarnaisLan): Promise<PontHarnais> {
  const pont: PontHarnais = { port: 0, liensOuverts: [], dernierSnapshot: null };
  const etatLocal = (etat: Record<string, unknown>) => {
    if (typeof etat.port === 'number' && etat.actif === true) pont.port = etat.port;
    return JSON.stringify({ ...etat, url_base: etat.actif === true ? `http://127.0.0.1:${pont.port}` : '' });
  };
  const commandes: Record<string, (args: Arguments) => Promise<string | null>> = {
    demarrer_serveur_wifi: async (args) =>
      etatLocal(await harnais.commande({ commande: 'demarrer', port: pont.port || 65535, snapshot: JSON.parse(String(args.snapshotJson)) })),
    arreter_serveur_wifi: async () => {
      await harnais.commande({ commande: 'arreter' });
      return null;
    },
    etat_serveur_wifi: async () => etatLocal(await harnais.commande({ commande: 'etat' })),
    maj_snapshot_wifi: async (args) => {
      pont.dernierSnapshot = JSON.parse(String(args.snapshotJson));
      return JSON.stringify(await harnais.commande({ commande: 'snapshot', snapshot: pont.dernierSnapshot }));
    },
    tirer_mutations_wifi: async (args) => {
      await pont.avantTirage?.();
      return JSON.stringify(await harnais.commande({ commande: 'tirer', garder: args.garder === true }));
    },
    confirmer_mutations_wifi: async (args) => JSON.stringify(await harnais.commande({ commande: 'confirmer', opUuids: args.opUuids })),
    decider_demande_wifi: async (args) => etatLocal(await harnais.commande({ commande: 'decider', demandeId: args.demandeId, accepter: args.accepter })),
    revoquer_session_wifi: async (args) => {
      await harnais.commande({ commande: 'revoquer', token: args.token });
      return null;
    },
    ouvrir_url_externe: async (args) => {
      pont.liensOuverts.push(String(args.url));
      return null;
    },
  };
  await contexte.exposeBinding('__pontHarnaisTalmor', async (_source, commande: string, args: Arguments) => {
    const executer = commandes[commande];
    if (!executer) throw new Error(`Commande non disponible dans ce banc : ${commande}`);
    return executer(args ?? {});
  });
  await contexte.addInitScript(() => {
    const fenetre = window as unknown as { __TALMOR__: unknown; __pontHarnaisTalmor: (c: string, a?: unknown) => Promise<unknown> };
    fenetre.__TALMOR__ = { invoke: (commande: string, args?: unknown) => fenetre.__pontHarnaisTalmor(commande, args ?? {}) };
  });
  return pont;
}
