// What every road file in e2e/ starts from: one Chromium for the file (or the
// describe block that asks for it), the page it drives served on 127.0.0.1 at a
// free port, fresh browser profiles on demand, and the owner created through the
// setup wizard when a road asks for it. Everything opened here is closed by the
// fixture's own afterAll, after the file's own.
import { mkdtemp, rm } from 'node:fs/promises';
import type { Server } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Browser, BrowserContext, BrowserContextOptions, Page } from 'playwright-core';
import { afterAll, beforeAll } from 'vitest';
import { lancerChromium } from './chromium';
import { construireFrontEnd, servirFrontEnd } from './frontEndHote';
import { creerProprietaire, noterErreursPage, type NouveauProprietaire } from './pageApplication';
import { servirDist } from './serveurDist';
import { servirPageTest } from './serveurVite';

/** What the road's pages are served from. */
export type PageServie =
  /** The built front-end as it stands (dist/, or the folder given). */
  | { dist?: string }
  /** A test page of e2e/essais/pages/, served by Vite from the sources. */
  | { pageVite: string; dependances?: string[] }
  /** The front-end built into a temporary folder and served under the desktop host's script policy. */
  | 'politiqueHote'
  /** Nothing: the road runs its own server (the LAN harness). */
  | 'aucune';

export interface OptionsRoute {
  servir?: PageServie;
  /** Flags added to the browser's own. */
  drapeaux?: string[];
  /** Console lines the road causes on purpose, left out of `erreurs`. */
  erreursIgnorees?: RegExp;
}

export interface RouteChromium {
  readonly navigateur: Browser;
  /** The served page's address; empty when the road serves its own. */
  readonly url: string;
  /** Console errors and uncaught exceptions of every page opened through the fixture. */
  readonly erreurs: string[];
  /** A fresh browser profile, closed with the fixture. */
  nouveauContexte(options?: BrowserContextOptions): Promise<BrowserContext>;
  /** A page in a fresh profile (or in the one given), its errors noted into `erreurs` (or the list given). */
  nouvellePage(contexte?: BrowserContext | BrowserContextOptions, erreurs?: string[]): Promise<Page>;
  /** A page in a fresh profile, opened on the served page, whose owner is created through the wizard. */
  pageProprietaire(proprietaire: NouveauProprietaire, options?: BrowserContextOptions): Promise<Page>;
}

/** Registers the fixture's beforeAll and afterAll where it is called; its members are ready inside tests and later hooks. */
export function routeChromium(options: OptionsRoute = {}): RouteChromium {
  const servir = options.servir ?? {};
  const fermetures: Array<() => Promise<unknown>> = [];
  const contextes: BrowserContext[] = [];
  const erreurs: string[] = [];
  let navigateur: Browser | undefined;
  let url = '';

  const pret = <T>(valeur: T | undefined, nom: string): T => {
    if (valeur === undefined) throw new Error(`${nom} n'est prêt qu'une fois le beforeAll de la route passé.`);
    return valeur;
  };

  beforeAll(async () => {
    if (servir === 'politiqueHote') {
      const dossier = await mkdtemp(join(tmpdir(), 'talmor-politique-hote-'));
      fermetures.push(() => rm(dossier, { recursive: true, force: true }));
      await construireFrontEnd(join(dossier, 'dist'));
      const servi = await servirFrontEnd(join(dossier, 'dist'));
      fermetures.push(() => fermerServeur(servi.serveur));
      url = servi.url;
    } else if (servir !== 'aucune' && 'pageVite' in servir) {
      const servi = await servirPageTest(servir.pageVite, servir.dependances);
      fermetures.push(servi.fermer);
      url = servi.url;
    } else if (servir !== 'aucune') {
      const servi = await servirDist(servir.dist);
      fermetures.push(() => fermerServeur(servi.serveur));
      url = servi.url;
    }
    navigateur = await lancerChromium(options.drapeaux);
  });

  afterAll(async () => {
    for (const contexte of contextes.splice(0)) await contexte.close();
    await navigateur?.close();
    for (const fermer of fermetures.splice(0).reverse()) await fermer();
  });

  const route: RouteChromium = {
    get navigateur() {
      return pret(navigateur, 'Le navigateur');
    },
    get url() {
      return url;
    },
    erreurs,
    async nouveauContexte(optionsContexte) {
      const contexte = await pret(navigateur, 'Le navigateur').newContext(optionsContexte);
      contextes.push(contexte);
      // A road may close a profile itself; the fixture then leaves it be.
      contexte.on('close', () => {
        const position = contextes.indexOf(contexte);
        if (position >= 0) contextes.splice(position, 1);
      });
      return contexte;
    },
    async nouvellePage(contexte, liste = erreurs) {
      const profil = contexte && 'newPage' in contexte ? contexte : await route.nouveauContexte(contexte);
      const page = await profil.newPage();
      noterErreursPage(page, liste, options.erreursIgnorees);
      return page;
    },
    async pageProprietaire(proprietaire, optionsContexte) {
      const page = await route.nouvellePage(optionsContexte);
      await creerProprietaire(page, url, proprietaire);
      return page;
    },
  };
  return route;
}

const fermerServeur = (serveur: Server) => new Promise((fin) => serveur.close(fin));
