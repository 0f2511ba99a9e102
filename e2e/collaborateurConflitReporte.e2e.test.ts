import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { dossierCaptures } from './essais/captures';
import {
  conflitEnLigne,
  conflitsGardes,
  connecterMoussa,
  CopiePatron,
  copieServeur,
  dialogueConflits,
  ligneConflits,
  parcelleDuPatron,
  rejoindreExpress,
  reporterConflits,
  rouvrirConflits,
  TELEPHONE,
} from './essais/collaborateurLan';
import { HarnaisLan } from './essais/harnaisLan';
import { routeChromium } from './essais/routeChromium';

// A phone's write refused with a 409 by the real LAN server, through the real built
// page it serves on loopback. Put off, the conflict waits on the phone under the
// account that made it: through a reload, a sign-out and another account's session
// on the same phone, until a choice leaves on the server what it says. The owner's
// changes are published to the server as the owner's sharing cycle would.
const CAPTURES = dossierCaptures('conflit-reporte');
const ATTENTE = { timeout: 20_000 };
const CODES = ['PAR-REP-01', 'PAR-REP-02', 'PAR-REP-03', 'PAR-REP-04'];

// The 409 is a refused request the browser logs by itself.
const route = routeChromium({ servir: 'aucune', erreursIgnorees: /^Failed to load resource/ });
let harnais: HarnaisLan;
let port = 0;
let telephone: Page;
let patron: CopiePatron;

const dialogue = () => dialogueConflits(telephone);
const ligne = () => ligneConflits(telephone);

async function reporter() {
  expect(await reporterConflits(telephone)).toContain('1 conflit de synchronisation en attente de votre choix');
}

beforeAll(async () => {
  harnais = await HarnaisLan.servirDist('conflit-reporte');
  patron = await CopiePatron.demarrer(harnais, CODES.map((code) => parcelleDuPatron(code, `${code} d’origine`)));
  port = harnais.port;
  telephone = await route.nouvellePage(TELEPHONE);
  await connecterMoussa(telephone, port);
});

afterAll(async () => {
  await harnais?.fermer();
});

describe('a 409 put off on a phone', () => {
  test.each([
    ['Prendre la version distante', 'conflit-prendre-distant', 'PAR-REP-01', { nom_parcelle: 'PAR-REP-01 patron', version_enregistrement: 2 }],
    ['Garder ma version locale', 'conflit-garder-local', 'PAR-REP-02', { nom_parcelle: 'PAR-REP-02 Moussa', version_enregistrement: 3 }],
  ] as const)('comes back after a reload, in the banner and the dialog; « %s » then leaves on the server what it says', async (_choix, testId, code, attendue) => {
    await conflitEnLigne(telephone, patron, code, `${code} Moussa`);
    await reporter();
    expect(await conflitsGardes(telephone, 'c-moussa')).toMatchObject([{ local: { nom_parcelle: `${code} Moussa` }, distant: { nom_parcelle: `${code} patron` } }]);
    await telephone.screenshot({ path: join(CAPTURES, `conflit-reporte-${code}-telephone.png`) });
    expect(await copieServeur(telephone, port, code)).toMatchObject({ nom_parcelle: `${code} patron`, version_enregistrement: 2 });

    await telephone.reload();
    await dialogue().waitFor(ATTENTE);
    expect(await dialogue().textContent()).toContain(`${code} Moussa`);
    await reporter();
    await rouvrirConflits(telephone);
    await dialogue().getByTestId(testId).click();
    await dialogue().waitFor({ state: 'detached', ...ATTENTE });
    await ligne().waitFor({ state: 'detached' });

    expect(await copieServeur(telephone, port, code)).toMatchObject(attendue);
    expect(await conflitsGardes(telephone, 'c-moussa')).toBeNull();
    expect(route.erreurs).toEqual([]);
  });

  test('« Garder ma version locale » over an owner’s version the dialog did not show writes nothing yet and shows it', async () => {
    const code = 'PAR-REP-03';
    await conflitEnLigne(telephone, patron, code, `${code} Moussa`);
    // The owner changes it again while the dialog is open.
    await patron.changerParcelle(code, `${code} patron bis`);
    await dialogue().getByTestId('conflit-garder-local').click();
    await expect.poll(() => dialogue().textContent(), ATTENTE).toContain(`${code} patron bis`);
    expect(await dialogue().textContent()).toContain('Version distante / Maître (v3)');
    expect(await copieServeur(telephone, port, code)).toMatchObject({ nom_parcelle: `${code} patron bis`, version_enregistrement: 3 });

    await dialogue().getByTestId('conflit-garder-local').click();
    await dialogue().waitFor({ state: 'detached', ...ATTENTE });
    expect(await copieServeur(telephone, port, code)).toMatchObject({ nom_parcelle: `${code} Moussa`, version_enregistrement: 4 });
    expect(route.erreurs).toEqual([]);
  });
});

describe('two accounts on one phone', () => {
  test('one account’s pending conflict never shows under the other, and comes back with its own account', async () => {
    const code = 'PAR-REP-04';
    await conflitEnLigne(telephone, patron, code, `${code} Moussa`);
    await reporter();
    await telephone.getByTestId('btn-deconnexion-wifi').click();
    await telephone.getByTestId('ecran-rejoindre-equipe').waitFor(ATTENTE);

    // Awa joins on the same phone: nothing of Moussa's conflict, also after a reload.
    await rejoindreExpress(telephone, harnais, port);
    for (const recharger of [false, true]) {
      if (recharger) await telephone.reload();
      await expect.poll(() => telephone.getByTestId('statut-wifi-secondaire').textContent(), ATTENTE).toContain('Awa Diallo');
      expect(await ligne().count()).toBe(0);
      expect(await dialogue().count()).toBe(0);
    }
    await telephone.screenshot({ path: join(CAPTURES, 'conflit-autre-compte-telephone.png') });
    expect(await conflitsGardes(telephone, 'c-awa')).toBeNull();
    expect(await conflitsGardes(telephone, 'c-moussa')).not.toBeNull();
    await telephone.getByTestId('btn-deconnexion-wifi').click();
    await telephone.getByTestId('ecran-rejoindre-equipe').waitFor(ATTENTE);

    // Moussa back: his conflict opens again by itself.
    await connecterMoussa(telephone, port);
    await dialogue().waitFor(ATTENTE);
    expect(await dialogue().textContent()).toContain(`${code} Moussa`);
    await dialogue().getByTestId('conflit-garder-local').click();
    await dialogue().waitFor({ state: 'detached', ...ATTENTE });
    expect(await copieServeur(telephone, port, code)).toMatchObject({ nom_parcelle: `${code} Moussa`, version_enregistrement: 3 });
    expect(await conflitsGardes(telephone, 'c-moussa')).toBeNull();
    expect(route.erreurs).toEqual([]);
  });
});
