import type { BrowserContext, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { messagesSynchro } from '../web/shell/services/collaborateur/echangesCollaborateur';
import {
  conflitsGardes,
  connecterMoussa,
  CopiePatron,
  copieServeur,
  dialogueConflits,
  enregistrerNom,
  fileDuTelephone,
  HORS_LIGNE,
  jetonTelephone,
  nomsTires,
  ouvrirEdition,
  ouvrirParcelles,
  parcelleDuPatron,
  reporterConflits,
  TELEPHONE,
} from './essais/collaborateurLan';
import { HarnaisLan, TABLE_PARCELLES } from './essais/harnaisLan';
import { routeChromium } from './essais/routeChromium';

// A phone's write names the version its form opened on by its operation id, and the
// real LAN server judges it by that id, through the real built page it serves on
// loopback. A form opened over the phone's own queued edit shows that edit as
// version 2; the owner's own version 2, published meanwhile, is another version, and
// the form's save meets it as a conflict however the numbers look. A write from an
// older page, which names no operation id, keeps the number rule.
const ATTENTE = { timeout: 20_000 };
const CODES = ['PAR-BASE-01', 'PAR-BASE-02', 'PAR-BASE-03'];

// The browser logs each refused request; the cut network and the 409s cause them here.
const route = routeChromium({ servir: 'aucune', erreursIgnorees: /^Failed to load resource/ });
let harnais: HarnaisLan;
let patron: CopiePatron;
let port = 0;
let moussa: Page;
let reseau: BrowserContext;

const dialogue = () => dialogueConflits(moussa);
const nomsGardes = async () => (await conflitsGardes(moussa, 'c-moussa'))?.map((conflit) => conflit.local.nom_parcelle);
/** Takes the owner's version in every waiting conflict, one after the other, until the dialog closes. */
async function prendreLesVersionsDistantes() {
  for (let restants = (await conflitsGardes(moussa, 'c-moussa'))?.length ?? 0; restants > 0; restants -= 1) {
    await expect.poll(() => dialogue().getByRole('heading').textContent()).toContain(`(${restants} restant`);
    await dialogue().getByTestId('conflit-prendre-distant').click();
  }
  await dialogue().waitFor({ state: 'detached' });
}

const ecritureEnvoyee = () => moussa.waitForRequest((requete) => requete.method() === 'POST' && requete.url().endsWith('/api/wifi/mutate'));

beforeAll(async () => {
  harnais = await HarnaisLan.servirDist('version-de-base');
  patron = await CopiePatron.demarrer(harnais, CODES.map((code) => parcelleDuPatron(code, `${code} d’origine`)));
  port = harnais.port;
  reseau = await route.nouveauContexte(TELEPHONE);
  moussa = await route.nouvellePage(reseau);
  await connecterMoussa(moussa, port);
  await ouvrirParcelles(moussa);
});

afterAll(async () => {
  await harnais?.fermer();
});

describe('a form opened over the phone’s own queued edit, the owner’s version 2 published meanwhile', () => {
  test.each([
    ['« Prendre la version distante »', CODES[0], () => dialogue().getByTestId('conflit-prendre-distant').click(), ['Moussa 2']],
    ['« Reporter »', CODES[1], () => reporterConflits(moussa), ['Moussa 1', 'Moussa 2']],
  ] as const)('after %s on the queued edit’s conflict, the form still open saves into a conflict and the owner’s version stays', async (_choix, code, choisir, gardes) => {
    // The form is opened while connected: its screen's code is then on the phone.
    await ouvrirEdition(moussa, code);
    await reseau.setOffline(true);
    await enregistrerNom(moussa, `${code} Moussa 1`, HORS_LIGNE);
    const [enFile] = await fileDuTelephone(moussa);
    expect(enFile).toMatchObject({ base_version: 1, base_op_uuid: `op-${code}`, record: { version_enregistrement: 2 } });
    await ouvrirEdition(moussa, code);
    await patron.changerParcelle(code, `${code} patron`);

    await reseau.setOffline(false);
    await dialogue().waitFor(ATTENTE);
    expect(await dialogue().textContent()).toContain(`${code} Moussa 1`);
    expect(await dialogue().textContent()).toContain(`${code} patron`);
    await choisir();
    await dialogue().waitFor({ state: 'detached' });

    const envoi = ecritureEnvoyee();
    await enregistrerNom(moussa, `${code} Moussa 2`, messagesSynchro.conflit);
    // Version 2 by number, but the phone's own queued edit by operation id.
    expect((await envoi).postDataJSON()).toMatchObject({ base_version: 2, base_op_uuid: enFile.op_uuid, record: { nom_parcelle: `${code} Moussa 2` } });
    await dialogue().waitFor(ATTENTE);
    expect(await dialogue().textContent()).toContain(`${code} patron`);
    expect(await nomsGardes()).toEqual(gardes.map((nom) => `${code} ${nom}`));

    expect(await copieServeur(moussa, port, code)).toMatchObject({ nom_parcelle: `${code} patron`, op_uuid: `op-${code}-patron-2`, version_enregistrement: 2 });
    expect(await nomsTires(harnais)).toEqual([]);
    expect(route.erreurs).toEqual([]);
    await prendreLesVersionsDistantes();
  });
});

describe('a write from an older page, which names no operation id', () => {
  /** Posted as an older page posts it, with the phone's session, over the owner's version 2. */
  async function ecritureAnciennePage(code: string, baseVersion: number) {
    const fiche = await copieServeur(moussa, port, code);
    const reponse = await fetch(`http://127.0.0.1:${port}/api/wifi/mutate`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${await jetonTelephone(moussa)}` },
      body: JSON.stringify({
        op_uuid: `op-ancienne-page-${baseVersion}`,
        type: 'upsert',
        table: TABLE_PARCELLES,
        record: { ...fiche, nom_parcelle: `${code} ancienne page ${baseVersion}` },
        base_version: baseVersion,
        cree_le: new Date().toISOString(),
        force: false,
      }),
    });
    return { statut: reponse.status, corps: (await reponse.json()) as Record<string, unknown> };
  }

  test('keeps the number rule: 409 on a stale number, accepted on the current one', async () => {
    const code = CODES[2];
    await patron.changerParcelle(code, `${code} patron`);
    const patronV2 = { nom_parcelle: `${code} patron`, op_uuid: `op-${code}-patron-2`, version_enregistrement: 2 };

    const perimee = await ecritureAnciennePage(code, 1);
    expect(perimee).toMatchObject({ statut: 409, corps: { conflit: true, ok: false, current: patronV2 } });
    expect(await copieServeur(moussa, port, code)).toMatchObject(patronV2);

    const courante = await ecritureAnciennePage(code, 2);
    expect(courante).toMatchObject({ statut: 200, corps: { ok: true, record: { nom_parcelle: `${code} ancienne page 2`, version_enregistrement: 3 } } });
    expect(await nomsTires(harnais)).toEqual([`${code} ancienne page 2`]);
  });
});
