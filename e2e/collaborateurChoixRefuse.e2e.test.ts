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
  fileDuTelephone,
  ligneParcelle,
  parcelleDuPatron,
  partageServeur,
  reporterConflits,
  rouvrirConflits,
  TELEPHONE,
} from './essais/collaborateurLan';
import { HarnaisLan, TABLE_PARCELLES } from './essais/harnaisLan';
import { capturerTaillesEtThemes } from './essais/pageApplication';
import { routeChromium } from './essais/routeChromium';

// A phone's conflict choice the real LAN server does not take as made, through the
// real built page it serves on loopback: refused because the owner made the account
// a Lecteur meanwhile, or met by the owner's deletion of the record since the dialog
// showed it. Either way nothing is written and the conflict stays, and the dialog
// says why; pictures of it at every size in both themes, checked for what a person
// would see cut or hidden.
const CAPTURES = dossierCaptures('choix-refuse');
const ATTENTE = { timeout: 20_000 };
const CODES = ['PAR-CHX-01', 'PAR-CHX-02', 'PAR-CHX-03'];
const REFUS_LECTEUR = 'Rôle Lecteur : accès strictement en lecture seule.';

// The browser logs each refused request; the 409s and the 403 cause them here.
const route = routeChromium({ servir: 'aucune', erreursIgnorees: /^Failed to load resource/ });
let harnais: HarnaisLan;
let patron: CopiePatron;
let port = 0;
let moussa: Page;

const dialogue = () => dialogueConflits(moussa);
/** The owner's version 2 of the plot, as published. */
const versionPatron = (code: string) => ({ nom_parcelle: `${code} patron`, op_uuid: `op-${code}-patron-2`, version_enregistrement: 2 });

/**
 * What a person would see wrong in the dialog as the window stands: the page scrolling
 * sideways, the sheet past the window's edge, a control or heading whose text is cut, a
 * column heading that breaks a word, the refusal out of sight or hidden, even in part,
 * under another element.
 */
function defautsDialogue(): Promise<string[]> {
  return moussa.evaluate(() => {
    const defauts: string[] = [];
    const racineDialogue = document.querySelector('[data-testid="modal-conflits-sync"]') as HTMLElement;
    const feuille = racineDialogue.querySelector('.talmor-conflit-sheet') as HTMLElement;
    if (document.documentElement.scrollWidth > window.innerWidth) defauts.push('la page défile de côté');
    const cadre = feuille.getBoundingClientRect();
    if (cadre.left < 0 || cadre.right > window.innerWidth) defauts.push('la feuille dépasse la fenêtre');
    if (feuille.scrollWidth > feuille.clientWidth) defauts.push('la feuille défile de côté');
    for (const element of racineDialogue.querySelectorAll<HTMLElement>('button, th, h3')) {
      if (element.scrollWidth > element.clientWidth) defauts.push(`texte coupé : ${element.textContent}`);
    }
    // A column heading wraps between its words, never inside one: the values alone may break anywhere.
    for (const entete of racineDialogue.querySelectorAll('th')) {
      const texte = entete.firstChild;
      if (!(texte instanceof Text)) continue;
      for (const mot of texte.data.matchAll(/\S+/g)) {
        const etendue = document.createRange();
        etendue.setStart(texte, mot.index ?? 0);
        etendue.setEnd(texte, (mot.index ?? 0) + mot[0].length);
        if (etendue.getClientRects().length > 1) defauts.push(`mot coupé : ${mot[0]}`);
      }
    }
    const message = racineDialogue.querySelector<HTMLElement>('[data-testid="conflit-message"]');
    // Seen as the sheet opens, without scrolling: a refusal out of sight reads as a choice that did nothing.
    if (message) {
      const zone = message.getBoundingClientRect();
      for (const y of [zone.top + 2, (zone.top + zone.bottom) / 2, zone.bottom - 2]) {
        const dessus = document.elementFromPoint(zone.left + 8, y);
        if (!dessus || !message.contains(dessus)) defauts.push(`message caché à ${Math.round(y - zone.top)} px de son haut`);
      }
    }
    return defauts;
  });
}

async function capturerDialogue(nom: string) {
  await capturerTaillesEtThemes(moussa, CAPTURES, nom, async () => expect(await defautsDialogue()).toEqual([]));
}

beforeAll(async () => {
  harnais = await HarnaisLan.servirDist('choix-refuse');
  patron = await CopiePatron.demarrer(harnais, CODES.map((code) => parcelleDuPatron(code, `${code} d’origine`)));
  port = harnais.port;
  moussa = await route.nouvellePage(TELEPHONE);
  await connecterMoussa(moussa, port);
});

afterAll(async () => {
  await harnais?.fermer();
});

describe('a choice refused by the owner’s computer', () => {
  test('« Garder ma version locale » after the owner made the account a Lecteur keeps the conflict and the queue, and says why; the role given back, the same choice goes through', async () => {
    const code = CODES[0];
    await conflitEnLigne(moussa, patron, code, `${code} Moussa`);
    await patron.changerRole('c-moussa', 'lecteur');

    await dialogue().getByTestId('conflit-garder-local').click();
    await expect.poll(() => dialogue().getByRole('alert').textContent(), ATTENTE).toBe(REFUS_LECTEUR);
    expect(await dialogue().getByTestId('conflit-message').textContent()).toBe(REFUS_LECTEUR);
    expect(await dialogue().textContent()).toContain(`${code} Moussa`);
    expect(await conflitsGardes(moussa, 'c-moussa')).toMatchObject([{ local: { nom_parcelle: `${code} Moussa` }, distant: versionPatron(code) }]);
    // Nor queued to be sent later, as when the owner's computer cannot be reached.
    expect(await fileDuTelephone(moussa)).toEqual([]);
    expect(await copieServeur(moussa, port, code)).toMatchObject(versionPatron(code));
    await capturerDialogue('choix-refuse');

    await patron.changerRole('c-moussa', 'gestionnaire');
    await dialogue().getByTestId('conflit-garder-local').click();
    await dialogue().waitFor({ state: 'detached', ...ATTENTE });
    expect(await copieServeur(moussa, port, code)).toMatchObject({ nom_parcelle: `${code} Moussa`, version_enregistrement: 3 });
    expect(await conflitsGardes(moussa, 'c-moussa')).toBeNull();
    expect(route.erreurs).toEqual([]);
  });
});

describe('a record the owner deleted while the conflict waited', () => {
  test.each([
    ['« Garder ma version locale » brings it back, its marker gone', CODES[1], 'conflit-garder-local', true],
    ['« Prendre la version distante » keeps it deleted', CODES[2], 'conflit-prendre-distant', false],
  ] as const)('is shown deleted since, nothing written, before any choice; then %s', async (_cas, code, choix, ramenee) => {
    await conflitEnLigne(moussa, patron, code, `${code} Moussa`);
    expect(await reporterConflits(moussa)).toContain('1 conflit de synchronisation en attente de votre choix');
    await patron.supprimerParcelle(code);
    await rouvrirConflits(moussa);

    // The choice made over the version the dialog showed meets the deletion instead.
    await dialogue().getByTestId('conflit-garder-local').click();
    await expect.poll(() => dialogue().locator('th[data-supprimee]').textContent(), ATTENTE).toBe('Version distante / Maître (v2, supprimée depuis)');
    expect(await dialogue().getByTestId('conflit-message').count()).toBe(0);
    expect(await copieServeur(moussa, port, code)).toBeUndefined();
    expect(await conflitsGardes(moussa, 'c-moussa')).toMatchObject([{ supprimee: 'distant', local: { nom_parcelle: `${code} Moussa` } }]);
    if (ramenee) await capturerDialogue('supprimee-depuis');

    await dialogue().getByTestId(choix).click();
    await dialogue().waitFor({ state: 'detached', ...ATTENTE });
    const { tables, tombstones } = await partageServeur(moussa, port);
    const marqueurs = tombstones.filter((marqueur) => marqueur.table === TABLE_PARCELLES && marqueur.id === code);
    if (ramenee) {
      expect(tables[TABLE_PARCELLES].find((fiche) => fiche.id === code)).toMatchObject({ nom_parcelle: `${code} Moussa` });
      expect(marqueurs).toEqual([]);
      await expect.poll(() => ligneParcelle(moussa, code).textContent(), ATTENTE).toContain(`${code} Moussa`);
    } else {
      expect(tables[TABLE_PARCELLES].find((fiche) => fiche.id === code)).toBeUndefined();
      expect(marqueurs).toHaveLength(1);
      await expect.poll(() => ligneParcelle(moussa, code).count(), ATTENTE).toBe(0);
    }
    expect(await conflitsGardes(moussa, 'c-moussa')).toBeNull();
    expect(route.erreurs).toEqual([]);
  });
});
