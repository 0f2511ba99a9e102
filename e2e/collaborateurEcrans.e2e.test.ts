import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { dossierCaptures } from './essais/captures';
import { creerParcelle as creerParcelleSur, PARCELLES } from './essais/collaborateurLan';
import { CODE_EXPRESS, HarnaisLan, snapshotDeDepart } from './essais/harnaisLan';
import { routeChromium } from './essais/routeChromium';

// A new collaborator's road on a phone, through the real built page that the
// real LAN server serves on loopback: the invitation link, the wait for the
// owner's approval, a record created through the module form, two more made
// while the owner's computer is off, and the owner's withdrawal. Once on the
// loopback address, once on a name that makes the page a non-secure origin.
const CAPTURES = dossierCaptures('collaborateur-ecrans');
const TELEPHONE = { width: 390, height: 844 };

function parcours(nom: string, hote: string, drapeaux: string[]) {
  describe(nom, () => {
    // The browser logs each refused or failed request; on this road the stopped
    // server and the withdrawn session cause them, not a fault of the page.
    const route = routeChromium({ servir: 'aucune', drapeaux, erreursIgnorees: /^Failed to load resource/ });
    let harnais: HarnaisLan;
    let page: Page;
    let port = 0;

    async function demarrerServeur(snapshot?: object) {
      port = await harnais.demarrer(snapshot);
    }

    /** The op ids the owner's next sharing cycle pulls, with the records' names. */
    async function tirer(): Promise<string[]> {
      const tirees = await harnais.commande({ commande: 'tirer' });
      return (tirees.mutations as { record?: { nom_parcelle?: string } }[]).map((m) => m.record?.nom_parcelle ?? '');
    }

    const compteur = () => page.getByTestId('compteur-brouillons-wifi');
    const statut = () => page.getByTestId('statut-wifi-secondaire').textContent();

    const creerParcelle = (nomParcelle: string, messageAttendu: string) => creerParcelleSur(page, nomParcelle, messageAttendu);

    beforeAll(async () => {
      harnais = await HarnaisLan.servirDist('collaborateur-ecrans');
      await demarrerServeur(await snapshotDeDepart());
      page = await route.nouvellePage({ viewport: TELEPHONE, isMobile: true, hasTouch: true });
    });

    afterAll(async () => {
      await harnais?.fermer();
    });

    test('the invitation link fills the code; joining waits for the owner, whose approval opens the dashboard', async () => {
      await page.goto(`http://${hote}:${port}/rejoindre-equipe?invite=${CODE_EXPRESS}`);
      await page.getByTestId('ecran-rejoindre-equipe').waitFor();
      expect(await page.getByTestId('wifi-input-code').inputValue()).toBe(CODE_EXPRESS);
      expect(await page.getByText('TALMOR Terres Vives Pro · Ferme Kaya').count()).toBe(1);
      // A page served by the owner's computer has no independent owner's computer to go back to.
      expect(await page.getByTestId('btn-retour-mode-maitre').count()).toBe(0);
      expect((await harnais.commande({ commande: 'etat' })).demandes).toEqual([]);
      await page.screenshot({ path: join(CAPTURES, `${nom}-rejoindre.png`) });
      await page.getByTestId('onglet-connexion-directe').click();
      await page.getByTestId('form-connexion-collaborateur').waitFor();
      await page.setViewportSize({ width: 1366, height: 768 });
      await page.screenshot({ path: join(CAPTURES, `${nom}-connexion-bureau.png`) });
      await page.setViewportSize(TELEPHONE);
      await page.getByTestId('onglet-rejoindre-invite').click();

      await page.getByTestId('btn-verifier-invitation-wifi').click();
      await page.getByTestId('bloc-attente-approbation-wifi').waitFor();
      expect(await page.getByTestId('info-rejoindre').textContent()).toBe(
        "Demande envoyée. Demandez au patron d'appuyer sur Accepter sur son écran.",
      );
      await page.screenshot({ path: join(CAPTURES, `${nom}-attente.png`) });
      const [demande] = (await harnais.commande({ commande: 'etat' })).demandes as { id: string }[];
      await harnais.commande({ commande: 'decider', demandeId: demande.id, accepter: true });

      await page.getByTestId('banniere-wifi-secondaire').waitFor();
      await expect.poll(statut).toBe('Connecté · Awa Diallo (Opérateur)');
      expect(await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth)).toBeLessThanOrEqual(0);
    });

    test('a record created through the module form reaches the owner', async () => {
      await page.getByTestId('barre-navigation-bas').getByRole('button', { name: PARCELLES.nomCourt }).click();
      await page.getByRole('heading', { name: PARCELLES.nom }).waitFor();
      await creerParcelle('Colline est', 'Enregistrement créé avec succès.');
      expect(await tirer()).toEqual(['Colline est']);
      await expect.poll(() => page.getByText('Colline est').count()).toBeGreaterThan(0);
    });

    test('two records made while the owner is off wait in order, then both reach the owner', async () => {
      await harnais.commande({ commande: 'arreter' });
      await creerParcelle('Bas-fond sud', 'Hors ligne');
      await creerParcelle('Verger ouest', 'Hors ligne');
      expect(await compteur().textContent()).toBe('· 2 opération(s) en attente');
      await expect.poll(statut).toContain('Hors du réseau');
      await page.screenshot({ path: join(CAPTURES, `${nom}-banniere-hors-ligne.png`) });
      expect(await page.getByText('Verger ouest').count()).toBeGreaterThan(0);

      await demarrerServeur();
      await compteur().waitFor({ state: 'detached', timeout: 20_000 });
      await expect.poll(statut).toBe('Connecté · Awa Diallo (Opérateur)');
      expect(await tirer()).toEqual(['Bas-fond sud', 'Verger ouest']);
    });

    test('the owner withdraws the collaborator: the join screen says so', async () => {
      const jeton = await page.evaluate(() => sessionStorage.getItem('talmor-wifi-secondary-token'));
      const snapshot = (await snapshotDeDepart()) as { comptes: { identifiant: string; actif: boolean }[] };
      for (const compte of snapshot.comptes) if (compte.identifiant === 'awa') compte.actif = false;
      await harnais.commande({ commande: 'snapshot', snapshot });
      await harnais.commande({ commande: 'revoquer', token: jeton });
      await page.getByTestId('ecran-rejoindre-equipe').waitFor({ timeout: 20_000 });
      expect(await page.getByTestId('erreur-rejoindre').textContent()).toBe(
        'Votre session a été révoquée par le patron : demandez-lui une nouvelle invitation si besoin.',
      );
      await page.screenshot({ path: join(CAPTURES, `${nom}-revoque.png`) });
      expect(route.erreurs).toEqual([]);
    });
  });
}

parcours('loopback', '127.0.0.1', []);
parcours('non-secure', 'patron.test', ['--host-resolver-rules=MAP patron.test 127.0.0.1']);
