import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, test } from 'vitest';
import { modulesMetier } from '../modules/catalogue';
import { baseLocale } from '../store/base';
import { enregistrerFiche, supprimerFiches } from '../store/fiches';
import { lireTombstones } from '../store/tombstones';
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

  test("une deuxième génération n'ajoute rien mais journalise « nb=0 » ; un exemple supprimé revient, son marqueur reste", async () => {
    await genererExemples('awa');
    expect(await genererExemples('awa')).toBe(0);
    expect((await derniereEntree())?.details).toBe('nb=0');

    await supprimerFiches(INTRANTS, ['ex-module3-2'], 'awa');
    expect(await genererExemples('awa')).toBe(1);
    expect(await baseLocale.tableFiches(INTRANTS).get('ex-module3-2')).toMatchObject({ version_enregistrement: 1 });
    expect((await lireTombstones()).map((m) => m.id)).toEqual(['ex-module3-2']);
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
