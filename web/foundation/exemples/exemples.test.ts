import 'fake-indexeddb/auto';
import { afterEach, beforeEach, describe, expect, test } from 'vitest';
import { deuxPostes } from '../essais/deuxPostes';
import { fichesAvecMarqueur } from '../essais/fichesAvecMarqueur';
import { modulesMetier } from '../modules/catalogue';
import { historiqueApres } from '../modules/historique';
import { baseLocale } from '../store/base';
import { enregistrerFiche, supprimerFiches } from '../store/fiches';
import { lireTombstones } from '../store/tombstones';
import { CLE_TOMBSTONES } from '../store/types';
import { effacerExemples, genererExemples } from './exemples';

const VENTES = 'ventes_tresorerie_terres_vives';
const INTRANTS = 'intrants_hangar_terres_vives';

beforeEach(async () => {
  await Promise.all(baseLocale.tables.map((table) => table.clear()));
});

async function derniereEntree() {
  return baseLocale.journal.orderBy('sequence').last();
}

describe('genererExemples', () => {
  afterEach(async () => {
    expect(await fichesAvecMarqueur()).toEqual([]);
  });

  test('trois exemples par module, avec leur enveloppe et leurs champs calculés', async () => {
    expect(await genererExemples('awa')).toBe(15);
    for (const module of modulesMetier) {
      const ids = await baseLocale.tableFiches(module.table).toCollection().primaryKeys();
      expect(ids).toEqual([1, 2, 3].map((n) => `ex-${module.id}-${n}`));
    }
    const vente = await baseLocale.tableFiches(VENTES).get('ex-module5-2');
    expect(vente).toMatchObject({
      reste_a_payer: 240000,
      op_uuid: 'op-ex-module5-2',
      version_enregistrement: 1,
      est_exemple: true,
      est_formation: false,
    });
    expect(vente?.cree_le).toBe(vente?.modifie_le);
    expect(Object.keys(vente ?? {}).slice(-9)).toEqual([
      'reste_a_payer',
      'id',
      'op_uuid',
      'version_enregistrement',
      'cree_le',
      'modifie_le',
      'est_exemple',
      'est_formation',
      'historique',
    ]);
    expect(await derniereEntree()).toMatchObject({
      utilisateur: 'awa',
      action: 'GENERATION_EXEMPLES',
      cible: 'tous_modules',
      details: 'nb=15',
    });
  });

  test("une deuxième génération n'ajoute rien mais journalise « nb=0 » ; un exemple supprimé revient en nouvelle version et perd son marqueur", async () => {
    await genererExemples('awa');
    expect(await genererExemples('awa')).toBe(0);
    expect((await derniereEntree())?.details).toBe('nb=0');

    const premier = await baseLocale.tableFiches(INTRANTS).get('ex-module3-2');
    await supprimerFiches(INTRANTS, ['ex-module3-2'], 'awa');
    const autre = { table: VENTES, id: 'ex-module3-2', deleted_at: '2026-01-01T00:00:00.000Z', deleted_by: 'awa' };
    await baseLocale.meta.put({ cle: CLE_TOMBSTONES, valeur: [...(await lireTombstones()), autre] });
    expect(await genererExemples('awa')).toBe(1);
    const revenu = await baseLocale.tableFiches(INTRANTS).get('ex-module3-2');
    const operation = String(revenu?.op_uuid);
    expect(operation).toMatch(/^[0-9a-f-]{36}$/);
    expect(revenu).toEqual({
      ...premier,
      op_uuid: operation,
      version_enregistrement: 2,
      // The sample of this generation, made again from its first version.
      cree_le: revenu?.modifie_le,
      modifie_le: revenu?.modifie_le,
      historique: historiqueApres(premier, operation),
    });
    // Only the marker of the sample put back goes.
    expect(await lireTombstones()).toEqual([autre]);
  });

  // The samples shared with the other computer; one deleted here, then generated again.
  // The other computer held the sample still, or had taken the deletion from an earlier package.
  test.each([
    ['l’autre ordinateur le tient encore', false, { misAJour: 1, ajoutes: 0, revenues: 0 }],
    ['l’autre ordinateur l’a supprimé aussi', true, { misAJour: 0, ajoutes: 1, revenues: 1 }],
  ])('un exemple généré de nouveau reste des deux côtés après un échange aller-retour : %s', async (_cas, suppressionPartagee, bilanAutre) => {
    const postes = deuxPostes();
    await genererExemples('awa');
    await postes.allerRetour('A');
    await postes.sur('A', () => supprimerFiches(INTRANTS, ['ex-module3-2'], 'awa'));
    if (suppressionPartagee) await postes.allerRetour('A');
    expect(await postes.sur('A', () => genererExemples('awa'))).toBe(1);

    const [chezB, chezA] = await postes.allerRetour('A');
    expect(chezB).toMatchObject({ ...bilanAutre, supprimes: 0, conflits: [] });
    expect(chezA).toMatchObject({ ajoutes: 0, misAJour: 0, supprimes: 0, conflits: [] });
    const revenu = await postes.sur('A', () => baseLocale.tableFiches(INTRANTS).get('ex-module3-2'));
    expect(revenu).toMatchObject({ version_enregistrement: 2, est_exemple: true });
    for (const poste of ['A', 'B'] as const) {
      expect(await postes.sur(poste, () => baseLocale.tableFiches(INTRANTS).get('ex-module3-2'))).toEqual(revenu);
      expect(await postes.sur(poste, fichesAvecMarqueur)).toEqual([]);
    }
  });

  test("une fiche de l'utilisateur qui porte l'id d'un exemple est laissée telle quelle", async () => {
    await enregistrerFiche(VENTES, { id: 'ex-module5-1', acheteur_grossiste: 'Client réel' }, 'awa');
    expect(await genererExemples('awa')).toBe(14);
    expect(await baseLocale.tableFiches(VENTES).get('ex-module5-1')).toMatchObject({
      acheteur_grossiste: 'Client réel',
      est_formation: false,
    });
  });
});

describe('effacerExemples', () => {
  test('supprime les fiches dont est_exemple vaut exactement true, sans marqueur', async () => {
    await genererExemples('awa');
    for (const [id, est_exemple] of [
      ['sans', undefined],
      ['faux', false],
      ['texte', 'true'],
      ['un', 1],
    ] as const) {
      await enregistrerFiche(VENTES, { id, ...(est_exemple === undefined ? {} : { est_exemple }) }, 'awa');
    }
    expect(await effacerExemples('kofi')).toBe(15);
    expect(await baseLocale.tableFiches(VENTES).toCollection().primaryKeys()).toEqual(['faux', 'sans', 'texte', 'un']);
    expect(await lireTombstones()).toEqual([]);
    expect(await derniereEntree()).toMatchObject({
      utilisateur: 'kofi',
      action: 'EFFACEMENT_EXEMPLES',
      cible: 'tous_modules',
      details: 'nb=15',
    });
    expect(await effacerExemples('kofi')).toBe(0);
    expect((await derniereEntree())?.details).toBe('nb=0');
  });
});
