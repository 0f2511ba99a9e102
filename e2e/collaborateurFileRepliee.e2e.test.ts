import type { BrowserContext, Page, Route } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { messagesWifi } from '../web/foundation/lan/messages';
import {
  copieServeur,
  enregistrerNom,
  HORS_LIGNE,
  ligneParcelle,
  nomsEnFile,
  nomsTires,
  ouvrirEdition,
  ouvrirParcelles,
  parcelleDuPatron,
  rejoindreExpress,
  TELEPHONE,
} from './essais/collaborateurLan';
import { HarnaisLan, snapshotDeDepart, TABLE_PARCELLES } from './essais/harnaisLan';
import { routeChromium } from './essais/routeChromium';

// A phone that edits a plot twice, the owner's computer having taken its first
// edit without the phone learning it, through the real built page the real LAN
// server serves on loopback: the second edit is folded into the queued first,
// and its write must not meet the phone's own first edit as a conflict.
const ECRITURES = '**/api/wifi/mutate';
const CODES = ['PAR-REP-01', 'PAR-REP-02', 'PAR-REP-03'];

// The browser logs each request cut or refused on purpose here.
const route = routeChromium({ servir: 'aucune', erreursIgnorees: /^Failed to load resource/ });
let harnais: HarnaisLan;
let awa: Page;
let reseau: BrowserContext;

/** A promise and what settles it, for holding an answer until the test lets it go. */
function signal() {
  let donner = () => undefined as void;
  const attendu = new Promise<void>((resoudre) => (donner = resoudre));
  return { attendu, donner };
}

beforeAll(async () => {
  harnais = await HarnaisLan.servirDist('file-repliee');
  const snapshot = (await snapshotDeDepart()) as { tables: Record<string, unknown[]> };
  snapshot.tables[TABLE_PARCELLES] = CODES.map((code) => parcelleDuPatron(code, `${code} du patron`));
  await harnais.demarrer(snapshot);
  reseau = await route.nouveauContexte(TELEPHONE);
  awa = await route.nouvellePage(reseau);
  await rejoindreExpress(awa, harnais, harnais.port);
  await ouvrirParcelles(awa);
});

afterAll(async () => {
  await harnais?.fermer();
});

describe('a plot edited twice, its first edit taken by the owner’s computer unbeknown to the phone', () => {
  /** The server holds the first edit, the phone's queue one write of the second. */
  async function premiereTenueSecondeEnFile(code: string) {
    expect(await copieServeur(awa, harnais.port, code)).toMatchObject({ nom_parcelle: `${code} Awa 1`, version_enregistrement: 2 });
    await ouvrirEdition(awa, code);
    await enregistrerNom(awa, `${code} Awa 2`, HORS_LIGNE);
    await expect.poll(() => nomsEnFile(awa)).toEqual([`${code} Awa 2`]);
  }

  /** Once the queue has left: the latest edit stored once over the first, and no conflict window. */
  async function derniereSaisieUneFois(code: string) {
    await awa.getByTestId('compteur-brouillons-wifi').waitFor({ state: 'detached', timeout: 20_000 });
    expect(await awa.getByTestId('modal-conflits-sync').count()).toBe(0);
    expect(await copieServeur(awa, harnais.port, code)).toMatchObject({ nom_parcelle: `${code} Awa 2`, version_enregistrement: 3 });
    expect(await nomsTires(harnais)).toEqual([`${code} Awa 1`, `${code} Awa 2`]);
    await expect.poll(() => ligneParcelle(awa, code).textContent()).toContain(`${code} Awa 2`);
    expect(await awa.getByTestId('modal-conflits-sync').count()).toBe(0);
    expect(route.erreurs).toEqual([]);
  }

  test('saved again while the queue’s flush had sent the first edit: the latest edit is stored once, without a conflict', async () => {
    const code = CODES[0];
    await ouvrirEdition(awa, code);
    await reseau.setOffline(true);
    await enregistrerNom(awa, `${code} Awa 1`, HORS_LIGNE);
    // Back on the network, the flush's post reaches the server; its answer waits for the second edit.
    const prise = signal();
    const relache = signal();
    await awa.route(
      ECRITURES,
      async (requete) => {
        const reponse = await requete.fetch();
        prise.donner();
        await relache.attendu;
        await requete.fulfill({ response: reponse });
      },
      { times: 1 },
    );
    await reseau.setOffline(false);
    await prise.attendu;
    await premiereTenueSecondeEnFile(code);
    relache.donner();
    await derniereSaisieUneFois(code);
  });

  test.each<[string, string, string, (requete: Route) => Promise<void>]>([
    ['whose answer was lost at the edge of the Wi-Fi', CODES[1], HORS_LIGNE, (requete) => requete.abort('connectionreset')],
    [
      'answered 503 by the owner’s failing disk, which kept it',
      CODES[2],
      messagesWifi.disqueMaitre,
      (requete) => requete.fulfill({ status: 503, json: { ok: false, erreur: messagesWifi.disqueMaitre } }),
    ],
  ])('a first edit %s, then a second: the latest edit is stored once, without a conflict', async (_cas, code, message, repondre) => {
    // The server takes the first post; the phone hears `repondre`, then stays cut off until the second edit is saved.
    let premiere = true;
    await awa.route(ECRITURES, async (requete) => {
      if (!premiere) return requete.abort('internetdisconnected');
      premiere = false;
      await requete.fetch();
      await repondre(requete);
    });
    await ouvrirEdition(awa, code);
    await enregistrerNom(awa, `${code} Awa 1`, message);
    await premiereTenueSecondeEnFile(code);
    await awa.unroute(ECRITURES);
    await derniereSaisieUneFois(code);
  });
});
