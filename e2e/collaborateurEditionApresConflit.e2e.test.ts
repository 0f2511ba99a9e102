import type { BrowserContext, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { messagesSynchro } from '../web/shell/services/collaborateur/echangesCollaborateur';
import {
  conflitsGardes,
  CopiePatron,
  copieServeur,
  deuxTelephones,
  dialogueConflits,
  enregistrerNom,
  fileDuTelephone,
  HORS_LIGNE,
  ligneConflits,
  ligneParcelle,
  nomsEnFile,
  nomsTires,
  ouvrirEdition,
  parcelleDuPatron,
  reporterConflits,
  rouvrirConflits,
} from './essais/collaborateurLan';
import { HarnaisLan } from './essais/harnaisLan';
import { routeChromium } from './essais/routeChromium';

// Two phones on one owner, through the real built page the real LAN server serves
// on loopback. Moussa's save meets Awa's as a conflict, which he puts off; off the
// network he edits the plot again, then makes his choice from the banner's line.
// The choice settles only the save the dialog showed: his later edit reaches the
// owner's computer once the network is back, and a kept version that his later
// edit has since replaced comes back as a new conflict, never dropped unsaid.
const ATTENTE = { timeout: 20_000 };

// The browser logs each refused request; the cut network and the 409 cause them here.
const route = routeChromium({ servir: 'aucune', erreursIgnorees: /^Failed to load resource/ });
let harnais: HarnaisLan;
let port = 0;
let awa: Page;
let moussa: Page;
let reseauMoussa: BrowserContext;

const dialogue = () => dialogueConflits(moussa);

beforeAll(async () => {
  harnais = await HarnaisLan.servirDist('edition-apres-conflit');
  await CopiePatron.demarrer(harnais, [
    parcelleDuPatron('PAR-LAN-01', 'Bas-fond nord'),
    parcelleDuPatron('PAR-LAN-02', 'Colline est'),
    parcelleDuPatron('PAR-LAN-03', 'Verger sud'),
  ]);
  port = harnais.port;
  ({ awa, moussa, reseauMoussa } = await deuxTelephones(route, harnais));
});

afterAll(async () => {
  await harnais?.fermer();
});

/**
 * Both open the plot, Awa saves first and Moussa's save meets hers: he puts the
 * conflict off, and his phone shows Awa's version.
 */
async function conflitReporte(code: string) {
  await ouvrirEdition(awa, code);
  await ouvrirEdition(moussa, code);
  await enregistrerNom(awa, `${code} Awa`, 'Modifications enregistrées.');
  expect(await nomsTires(harnais)).toEqual([`${code} Awa`]);
  await enregistrerNom(moussa, `${code} Moussa 1`, messagesSynchro.conflit);
  await dialogue().waitFor(ATTENTE);
  expect(await reporterConflits(moussa)).toContain('1 conflit de synchronisation en attente de votre choix');
  await expect.poll(() => ligneParcelle(moussa, code).textContent(), ATTENTE).toContain(`${code} Awa`);
}

/**
 * The conflict put off, Moussa's phone loses the network and he edits the plot
 * again; then he opens the waiting conflict from the banner's line.
 */
async function conflitPuisEditionHorsLigne(code: string) {
  await conflitReporte(code);
  await reseauMoussa.setOffline(true);
  await ouvrirEdition(moussa, code);
  await enregistrerNom(moussa, `${code} Moussa 2`, HORS_LIGNE);
  expect(await moussa.getByTestId('compteur-brouillons-wifi').textContent()).toBe('· 1 opération(s) en attente');
  expect(await nomsEnFile(moussa)).toEqual([`${code} Moussa 2`]);

  await rouvrirConflits(moussa);
  const texte = await dialogue().textContent();
  expect(texte).toContain(`${code} Moussa 1`);
  expect(texte).toContain(`${code} Awa`);
  expect(texte).not.toContain(`${code} Moussa 2`);
}

describe('a conflict put off, the plot edited again off the network, then the choice', () => {
  test('« Prendre la version distante »: the later edit stays queued, and reaches the owner’s computer once the network is back', async () => {
    const code = 'PAR-LAN-01';
    await conflitPuisEditionHorsLigne(code);
    await dialogue().getByTestId('conflit-prendre-distant').click();
    await dialogue().waitFor({ state: 'detached' });
    await ligneConflits(moussa).waitFor({ state: 'detached' });
    expect(await nomsEnFile(moussa)).toEqual([`${code} Moussa 2`]);
    expect(await ligneParcelle(moussa, code).textContent()).toContain(`${code} Moussa 2`);
    expect(await conflitsGardes(moussa, 'c-moussa')).toBeNull();

    await reseauMoussa.setOffline(false);
    await moussa.getByTestId('compteur-brouillons-wifi').waitFor({ state: 'detached', ...ATTENTE });
    // Made on Awa's version, the later edit goes over it without a conflict.
    expect(await copieServeur(moussa, port, code)).toMatchObject({ nom_parcelle: `${code} Moussa 2`, version_enregistrement: 3 });
    expect(await nomsTires(harnais)).toEqual([`${code} Moussa 2`]);
    expect(await dialogue().count()).toBe(0);
    expect(await nomsEnFile(moussa)).toEqual([]);
    await expect.poll(() => ligneParcelle(awa, code).textContent(), ATTENTE).toContain(`${code} Moussa 2`);
    expect(route.erreurs).toEqual([]);
  });

  test('« Garder ma version locale »: the later edit reaches the owner’s computer, and the kept version, made on Awa’s, comes back as a conflict over it', async () => {
    const code = 'PAR-LAN-02';
    await conflitPuisEditionHorsLigne(code);
    await dialogue().getByTestId('conflit-garder-local').click();
    await dialogue().waitFor({ state: 'detached' });
    // Off the network the kept version waits behind the later edit, never folded into it.
    expect(await nomsEnFile(moussa)).toEqual([`${code} Moussa 2`, `${code} Moussa 1`]);
    expect(await conflitsGardes(moussa, 'c-moussa')).toBeNull();

    await reseauMoussa.setOffline(false);
    await dialogue().waitFor(ATTENTE);
    expect(await dialogue().textContent()).toContain('Version distante / Maître (v3)');
    expect(await conflitsGardes(moussa, 'c-moussa')).toMatchObject([
      { local: { nom_parcelle: `${code} Moussa 1` }, distant: { nom_parcelle: `${code} Moussa 2`, version_enregistrement: 3 } },
    ]);
    expect(await copieServeur(moussa, port, code)).toMatchObject({ nom_parcelle: `${code} Moussa 2`, version_enregistrement: 3 });
    expect(await nomsTires(harnais)).toEqual([`${code} Moussa 2`]);
    await moussa.getByTestId('compteur-brouillons-wifi').waitFor({ state: 'detached', ...ATTENTE });

    // The new conflict settles like any other: kept, the first edit goes over the later one.
    await dialogue().getByTestId('conflit-garder-local').click();
    await dialogue().waitFor({ state: 'detached', ...ATTENTE });
    expect(await copieServeur(moussa, port, code)).toMatchObject({ nom_parcelle: `${code} Moussa 1`, version_enregistrement: 4 });
    expect(await nomsTires(harnais)).toEqual([`${code} Moussa 1`]);
    expect(await conflitsGardes(moussa, 'c-moussa')).toBeNull();
    expect(route.erreurs).toEqual([]);
  });
});

// The other way round: the choice is made off the network, then the plot is edited again.
describe('a choice made off the network, then the plot edited again', () => {
  test('« Garder ma version locale », then an edit saved once the kept version has gone out: no conflict with the phone’s own version', async () => {
    const code = 'PAR-LAN-03';
    await conflitReporte(code);
    await reseauMoussa.setOffline(true);
    await rouvrirConflits(moussa);
    await dialogue().getByTestId('conflit-garder-local').click();
    await dialogue().waitFor({ state: 'detached' });
    const [gardee] = await fileDuTelephone(moussa);
    expect(gardee).toMatchObject({ record: { nom_parcelle: `${code} Moussa 1`, op_uuid: gardee.op_uuid } });
    expect(await ligneParcelle(moussa, code).textContent()).toContain(`${code} Moussa 1`);

    // The form opens on the kept version as the copy shows it; the queue goes out while it is open.
    await ouvrirEdition(moussa, code);
    await moussa.locator('#f-nom_parcelle').fill(`${code} Moussa 2`);
    await reseauMoussa.setOffline(false);
    await moussa.getByTestId('compteur-brouillons-wifi').waitFor({ state: 'detached', ...ATTENTE });
    expect(await copieServeur(moussa, port, code)).toMatchObject({ nom_parcelle: `${code} Moussa 1`, op_uuid: gardee.op_uuid });

    await moussa.getByRole('button', { name: 'Mettre à jour', exact: true }).click();
    await expect.poll(() => moussa.locator('.talmor-alert-info').first().textContent(), ATTENTE).toContain('Modifications enregistrées.');
    expect(await dialogue().count()).toBe(0);
    expect(await conflitsGardes(moussa, 'c-moussa')).toBeNull();
    expect(await copieServeur(moussa, port, code)).toMatchObject({ nom_parcelle: `${code} Moussa 2` });
    expect(await nomsTires(harnais)).toEqual([`${code} Moussa 1`, `${code} Moussa 2`]);
    await expect.poll(() => ligneParcelle(awa, code).textContent(), ATTENTE).toContain(`${code} Moussa 2`);
    expect(route.erreurs).toEqual([]);
  });
});
