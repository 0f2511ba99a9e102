// A small client of the W3C WebDriver protocol, enough to drive the installed
// WebKitGTK's MiniBrowser through WebKitWebDriver (Debian's webkit2gtk-driver).
// The driver listens on loopback only; the browser runs on the display given
// (xvfb-run in CI).
import { spawn, type ChildProcess } from 'node:child_process';
import { createServer } from 'node:net';

export const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
// WebDriver's codes for the Control key (pressed, then released) and Backspace.
const CONTROLE = '\uE009';
const EFFACEMENT = '\uE003';

export interface Element {
  [ELEMENT]: string;
}

async function portLibre(): Promise<number> {
  return new Promise((resolu, rejete) => {
    const serveur = createServer();
    serveur.once('error', rejete);
    serveur.listen(0, '127.0.0.1', () => {
      const adresse = serveur.address();
      const port = typeof adresse === 'object' && adresse ? adresse.port : 0;
      serveur.close(() => resolu(port));
    });
  });
}

const pause = (ms: number) => new Promise((fin) => setTimeout(fin, ms));

export class SessionWebKit {
  private constructor(
    private readonly pilote: ChildProcess,
    private readonly base: string,
  ) {}

  /** Starts the driver and a MiniBrowser session in automation mode. */
  static async ouvrir(): Promise<SessionWebKit> {
    const port = await portLibre();
    const pilote = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], { stdio: 'ignore' });
    const racine = `http://127.0.0.1:${port}`;
    for (let essai = 0; ; essai++) {
      try {
        if ((await fetch(`${racine}/status`)).ok) break;
      } catch {
        if (essai > 100) {
          pilote.kill();
          throw new Error('WebKitWebDriver ne répond pas : le paquet Debian webkit2gtk-driver est-il installé ?');
        }
      }
      await pause(100);
    }
    const reponse = await fetch(`${racine}/session`, {
      method: 'POST',
      body: JSON.stringify({
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] } } },
      }),
    });
    const corps = (await reponse.json()) as { value: { sessionId?: string; message?: string } };
    if (!corps.value.sessionId) {
      pilote.kill();
      throw new Error(`Session WebKit refusée : ${corps.value.message ?? reponse.status}`);
    }
    return new SessionWebKit(pilote, `${racine}/session/${corps.value.sessionId}`);
  }

  private async commande<T>(methode: 'GET' | 'POST' | 'DELETE', chemin: string, corps?: unknown): Promise<T> {
    const reponse = await fetch(`${this.base}${chemin}`, {
      method: methode,
      body: corps === undefined ? undefined : JSON.stringify(corps),
    });
    const resultat = (await reponse.json()) as { value: T & { error?: string; message?: string } };
    if (!reponse.ok) throw new Error(`WebDriver ${methode} ${chemin} : ${resultat.value.error} — ${resultat.value.message}`);
    return resultat.value;
  }

  aller(url: string): Promise<void> {
    return this.commande('POST', '/url', { url });
  }

  /** Runs `corps` (a function body) in the page with `args`; gives its result. */
  executer<T>(corps: string, ...args: unknown[]): Promise<T> {
    return this.commande('POST', '/execute/sync', { script: corps, args });
  }

  /** Same, for a body that ends by calling `arguments[arguments.length - 1](résultat)`. */
  executerAsync<T>(corps: string, ...args: unknown[]): Promise<T> {
    return this.commande('POST', '/execute/async', { script: corps, args });
  }

  trouver(selecteur: string): Promise<Element> {
    return this.commande('POST', '/element', { using: 'css selector', value: selecteur });
  }

  async cliquerElement(element: object): Promise<void> {
    await this.commande('POST', `/element/${(element as Element)[ELEMENT]}/click`, {});
  }

  /** Empties the field with Ctrl+A and Backspace, then types `texte`, key by key as a user would. */
  async saisir(selecteur: string, texte: string): Promise<void> {
    const element = await this.trouver(selecteur);
    await this.commande('POST', `/element/${element[ELEMENT]}/value`, { text: `${CONTROLE}a${CONTROLE}${EFFACEMENT}${texte}` });
  }

  /** Polls `condition` (a function body returning a truthy value) until it holds. */
  async attendre<T>(condition: string, quoi: string, delaiMs = 30_000, ...args: unknown[]): Promise<T> {
    const fin = Date.now() + delaiMs;
    for (;;) {
      const valeur = await this.executer<T>(condition, ...args);
      if (valeur) return valeur;
      if (Date.now() > fin) throw new Error(`Attente trop longue : ${quoi}`);
      await pause(100);
    }
  }

  redimensionner(largeur: number, hauteur: number): Promise<unknown> {
    return this.commande('POST', '/window/rect', { width: largeur, height: hauteur });
  }

  async capture(): Promise<Buffer> {
    return Buffer.from(await this.commande<string>('GET', '/screenshot'), 'base64');
  }

  cadre(index: number | null): Promise<void> {
    return this.commande('POST', '/frame', { id: index });
  }

  async fermer(): Promise<void> {
    try {
      await this.commande('DELETE', '');
    } finally {
      this.pilote.kill();
    }
  }
}
