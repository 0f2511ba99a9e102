// Test support of the collaborator's browser tests: the page the real LAN server
// serves with the collaborator client, a snapshot with real PIN hashes, and the
// server's harness program.
import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { existsSync } from 'node:fs';
import { copyFile, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { build } from 'vite';
import { tablesModules } from '../../web/foundation/modules/catalogue';
import { hacherSecret } from '../../web/foundation/secrets/hachage';

const racine = new URL('../..', import.meta.url).pathname;

/** The built front-end the roads are served: TALMOR_DIST, else dist/. */
export const DIST = process.env.TALMOR_DIST ?? resolve(racine, 'dist');

/**
 * A front-end folder for the LAN server: the test page and the collaborator
 * client bundled as one classic script beside it.
 */
export async function preparerPages(dossier: string): Promise<void> {
  const sortie = await build({
    configFile: false,
    logLevel: 'silent',
    root: racine,
    build: {
      outDir: dossier,
      emptyOutDir: false,
      minify: false,
      lib: { entry: `${racine}e2e/essais/pages/collaborateur/page.ts`, formats: ['iife'], name: 'talmorLanE2e', fileName: () => 'collaborateur.js' },
    },
  });
  if (!Array.isArray(sortie) && !('output' in sortie)) throw new Error('construction inattendue du script de page');
  await copyFile(`${racine}e2e/essais/pages/collaborateur/index.html`, `${dossier}/index.html`);
}

/** The plots' table, one of the five module tables the server shares. */
export const TABLE_PARCELLES = tablesModules[0];

export const SEL_MOUSSA = '0123456789abcdef0123456789abcdef';
export const PIN_MOUSSA = '482913';
export const MDP_MOUSSA = 'sorgho-2026';
export const SEL_FATOU = '00112233445566778899aabbccddeeff';
export const PIN_FATOU = '135790';
export const MDP_FATOU = 'initial-fatou';
export const CODE_EXPRESS = '111111';
export const CODE_PIN = '222222';
export const CODE_PREMIER_ACCES = '333333';

/**
 * The owner's shareable state: an express collaborator, a PIN collaborator, one
 * at first access (who must choose a new PIN and password) and one plot.
 */
export async function snapshotDeDepart(): Promise<object> {
  return {
    app_nom: 'TALMOR Terres Vives Pro',
    app_version: '2.2.0',
    identifiant_paquet: 'com.talmor.terres_vives',
    structure: { nomOrganisme: 'Ferme Kaya' },
    comptes: [
      {
        id: 'c-awa',
        identifiant: 'awa',
        nom_complet: 'Awa Diallo',
        role: 'operateur',
        sel_hex: 'fedcba9876543210fedcba9876543210',
        pin_hash_hex: '',
        actif: true,
        premier_acces: false,
        express_wifi: true,
      },
      {
        id: 'c-moussa',
        identifiant: 'moussa',
        nom_complet: 'Moussa Traoré',
        role: 'gestionnaire',
        sel_hex: SEL_MOUSSA,
        pin_hash_hex: await hacherSecret(PIN_MOUSSA, SEL_MOUSSA),
        mot_de_passe_hash_hex: await hacherSecret(MDP_MOUSSA, SEL_MOUSSA),
        actif: true,
        premier_acces: false,
        express_wifi: false,
      },
      {
        id: 'c-fatou',
        identifiant: 'fatou',
        nom_complet: 'Fatou Sow',
        role: 'lecteur',
        sel_hex: SEL_FATOU,
        pin_hash_hex: await hacherSecret(PIN_FATOU, SEL_FATOU),
        mot_de_passe_hash_hex: await hacherSecret(MDP_FATOU, SEL_FATOU),
        actif: true,
        premier_acces: true,
        express_wifi: false,
      },
    ],
    invitations: [
      { code: CODE_EXPRESS, collaborateur_id: 'c-awa', identifiant: 'awa', express: true, statut: 'active', expire_le_ms: 0 },
      { code: CODE_PIN, collaborateur_id: 'c-moussa', identifiant: 'moussa', express: false, statut: 'active', expire_le_ms: 0 },
      { code: CODE_PREMIER_ACCES, collaborateur_id: 'c-fatou', identifiant: 'fatou', express: false, statut: 'active', expire_le_ms: 0 },
    ],
    tables: {
      [TABLE_PARCELLES]: [
        {
          id: 'p-1',
          nom: 'Bas-fond nord',
          surface_ha: 2.5,
          op_uuid: 'op-0',
          version_enregistrement: 1,
          cree_le: '2026-12-01T08:00:00.000Z',
          modifie_le: '2026-12-01T08:00:00.000Z',
          est_exemple: false,
          est_formation: false,
        },
      ],
    },
    tombstones: [],
  };
}

interface Attente {
  resoudre: (reponse: Record<string, unknown>) => void;
  rejeter: (erreur: Error) => void;
}

/** The LAN server's test harness, driven line by line on its standard input. */
export class HarnaisLan {
  private readonly attentes: Attente[] = [];

  private constructor(
    private readonly processus: ChildProcessWithoutNullStreams,
    /** A folder of the harness's own, removed once it has stopped. */
    readonly dossier = '',
  ) {
    createInterface({ input: processus.stdout }).on('line', (ligne) => {
      const attente = this.attentes.shift();
      const reponse = JSON.parse(ligne) as Record<string, unknown>;
      if (typeof reponse.erreur === 'string') attente?.rejeter(new Error(reponse.erreur));
      else attente?.resoudre(reponse);
    });
    processus.on('exit', (code) => {
      for (const attente of this.attentes.splice(0)) attente.rejeter(new Error(`harnais arrêté (code ${code})`));
    });
  }

  /** The harness of the build folder named by TALMOR_DOSSIER_CONSTRUCTION, else build/. */
  static lancer(dossierEtat: string, dossierPages: string, dossierPropre = ''): HarnaisLan {
    const programme = resolve(racine, process.env.TALMOR_DOSSIER_CONSTRUCTION ?? 'build', 'lan/talmor-harnais-lan');
    if (!existsSync(programme)) throw new Error(`${programme} introuvable : construisez d'abord le programme.`);
    return new HarnaisLan(spawn(programme, [dossierEtat, dossierPages]), dossierPropre);
  }

  /**
   * The harness serving the built front-end, its state in a folder of the road's own
   * (named after `nom`), which `fermer` removes: roads that run at once share nothing on disk.
   */
  static async servirDist(nom: string): Promise<HarnaisLan> {
    if (!existsSync(join(DIST, 'index.html'))) throw new Error(`Front-end construit absent de ${DIST} : lancez scripts/construire.sh.`);
    const dossier = await mkdtemp(join(tmpdir(), `talmor-${nom}-`));
    return HarnaisLan.lancer(join(dossier, 'etat'), DIST, dossier);
  }

  /** The port of the first start; a restart keeps it, and with it the pages' origin. */
  port = 0;

  /**
   * Starts the server (with the owner's snapshot when given; a restart keeps the
   * server's state as it was) and gives the port it listens on.
   */
  async demarrer(snapshot?: object): Promise<number> {
    const etat = await this.commande({ commande: 'demarrer', port: this.port || 65535, snapshot });
    if (etat.actif !== true) throw new Error('le serveur du harnais ne démarre pas');
    this.port = Number(etat.port);
    return this.port;
  }

  commande(ordre: object): Promise<Record<string, unknown>> {
    return new Promise((resoudre, rejeter) => {
      this.attentes.push({ resoudre, rejeter });
      this.processus.stdin.write(`${JSON.stringify(ordre)}\n`);
    });
  }

  /** The program killed at once, as a power cut would end it: nothing is saved on the way out. */
  tuer(): Promise<void> {
    return new Promise((resoudre) => {
      if (this.processus.exitCode !== null || this.processus.signalCode !== null) return resoudre();
      this.processus.once('exit', () => resoudre());
      this.processus.kill('SIGKILL');
    });
  }

  /** Closing standard input stops the server and ends the program. */
  async fermer(): Promise<void> {
    await new Promise<void>((resoudre) => {
      if (this.processus.exitCode !== null) return resoudre();
      this.processus.once('exit', () => resoudre());
      this.processus.stdin.end();
    });
    if (this.dossier) await rm(this.dossier, { recursive: true, force: true });
  }
}
