import { join } from 'node:path';
import type { BrowserContext, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import {
  CopiePatron,
  copieServeur,
  deuxTelephones,
  enregistrerNom,
  HORS_LIGNE,
  ligneParcelle,
  nomsTires,
  ouvrirEdition,
  parcelleDuPatron,
} from './essais/collaborateurLan';
import { dossierCaptures } from './essais/captures';
import { CODE_EXPRESS, HarnaisLan } from './essais/harnaisLan';
import { routeChromium } from './essais/routeChromium';

// Two phones on one owner, through the real built page that the real LAN server
// serves on loopback. Moussa's phone loses the network and he edits a plot
// twice while Awa saves it: back on the network his edits meet her change as a
// conflict, and each choice of the conflict window does what it says, on the
// server's copy and on both phones.
const CAPTURES = dossierCaptures('collaborateur-conflit');

// The browser logs each refused request; the cut network and the 409 cause them here.
const route = routeChromium({ servir: 'aucune', erreursIgnorees: /^Failed to load resource/ });
let harnais: HarnaisLan;
let port = 0;
let awa: Page;
let moussa: Page;
let reseauMoussa: BrowserContext;

const statut = (page: Page) => page.getByTestId('statut-wifi-secondaire').textContent();

beforeAll(async () => {
  harnais = await HarnaisLan.servirDist('collaborateur-conflit');
  await CopiePatron.demarrer(harnais, [parcelleDuPatron('PAR-LAN-01', 'Bas-fond nord'), parcelleDuPatron('PAR-LAN-02', 'Colline est')]);
  port = harnais.port;
  ({ awa, moussa, reseauMoussa } = await deuxTelephones(route, harnais));
});

afterAll(async () => {
  await harnais?.fermer();
});

describe('a plot edited twice off the network while another collaborator saves it', () => {
  /**
   * Moussa edits the plot twice with his phone cut off, Awa saves it meanwhile;
   * back on the network his phone meets her version in the conflict window.
   */
  async function conflitApresDeuxEditions(code: string) {
    // The form is opened while connected: its screen's code is then on the phone.
    await ouvrirEdition(moussa, code);
    await reseauMoussa.setOffline(true);
    await enregistrerNom(moussa, `${code} Moussa 1`, HORS_LIGNE);
    await ouvrirEdition(moussa, code);
    await enregistrerNom(moussa, `${code} Moussa 2`, HORS_LIGNE);
    expect(await moussa.getByTestId('compteur-brouillons-wifi').textContent()).toBe('· 1 opération(s) en attente');
    await moussa.screenshot({ path: join(CAPTURES, `hors-ligne-${code}.png`) });

    await ouvrirEdition(awa, code);
    await enregistrerNom(awa, `${code} Awa`, 'Modifications enregistrées.');
    expect(await nomsTires(harnais)).toEqual([`${code} Awa`]);

    await reseauMoussa.setOffline(false);
    await moussa.getByTestId('modal-conflits-sync').waitFor({ timeout: 20_000 });
    expect(await moussa.getByTestId('modal-conflits-sync').textContent()).toContain(`${code} Moussa 2`);
    // Sent and met as a conflict: the module no longer says it waits offline.
    expect(await moussa.locator('.talmor-alert-info', { hasText: HORS_LIGNE }).count()).toBe(0);
    expect(await moussa.getByTestId('compteur-brouillons-wifi').count()).toBe(0);
    await moussa.screenshot({ path: join(CAPTURES, `conflit-${code}.png`) });
  }

  test('« Prendre la version distante » keeps Awa’s version everywhere and sends nothing of Moussa’s', async () => {
    await conflitApresDeuxEditions('PAR-LAN-01');
    await moussa.getByTestId('conflit-prendre-distant').click();
    await moussa.getByTestId('modal-conflits-sync').waitFor({ state: 'detached' });

    expect(await copieServeur(awa, port, 'PAR-LAN-01')).toMatchObject({ nom_parcelle: 'PAR-LAN-01 Awa', version_enregistrement: 2 });
    expect(await nomsTires(harnais)).toEqual([]);
    await expect.poll(() => ligneParcelle(moussa, 'PAR-LAN-01').textContent()).toContain('PAR-LAN-01 Awa');
    await expect.poll(() => ligneParcelle(awa, 'PAR-LAN-01').textContent()).toContain('PAR-LAN-01 Awa');
    // A later refresh does not bring Moussa's edits back.
    await expect.poll(() => statut(moussa), { timeout: 10_000 }).toContain('Connecté');
    expect(await ligneParcelle(moussa, 'PAR-LAN-01').textContent()).not.toContain('Moussa');
  });

  test('« Garder ma version locale » stores Moussa’s latest edit once, over Awa’s', async () => {
    await conflitApresDeuxEditions('PAR-LAN-02');
    await moussa.getByTestId('conflit-garder-local').click();
    await moussa.getByTestId('modal-conflits-sync').waitFor({ state: 'detached' });

    expect(await copieServeur(awa, port, 'PAR-LAN-02')).toMatchObject({ nom_parcelle: 'PAR-LAN-02 Moussa 2', version_enregistrement: 3 });
    expect(await nomsTires(harnais)).toEqual(['PAR-LAN-02 Moussa 2']);
    await expect.poll(() => ligneParcelle(moussa, 'PAR-LAN-02').textContent()).toContain('PAR-LAN-02 Moussa 2');
    await expect.poll(() => ligneParcelle(awa, 'PAR-LAN-02').textContent(), { timeout: 15_000 }).toContain('PAR-LAN-02 Moussa 2');
    expect(route.erreurs).toEqual([]);
  });
});

describe('signed out', () => {
  test('the join screen asks for a new code, also after a reload, and does not offer the spent one', async () => {
    const attendu = "Vous avez été déconnecté de l'équipe. Pour revenir, demandez au patron un nouveau code à 6 chiffres.";
    await awa.getByTestId('btn-deconnexion-wifi').click();
    for (const recharger of [false, true]) {
      if (recharger) await awa.reload();
      await awa.getByTestId('ecran-rejoindre-equipe').waitFor();
      expect(await awa.getByTestId('erreur-rejoindre').textContent()).toBe(attendu);
      // The page address still holds the invitation code that was used.
      expect(new URL(awa.url()).searchParams.get('invite')).toBe(CODE_EXPRESS);
      expect(await awa.getByTestId('wifi-input-code').inputValue()).toBe('');
    }
    await awa.screenshot({ path: join(CAPTURES, 'rejoindre-apres-deconnexion.png') });
    expect(route.erreurs).toEqual([]);
  });
});
