import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, test } from 'vitest';
import { baseLocale } from './base';
import { enregistrerFiche } from './fiches';
import { appliquerTombstones, fusionnerListes, fusionnerTombstones, lireTombstones, MAX_TOMBSTONES } from './tombstones';
import { CLE_TOMBSTONES, type Tombstone } from './types';

const PARCELLES = 'parcelles_terres_vives';
const RECOLTES = 'recoltes_terres_vives';

beforeEach(async () => {
  await Promise.all(baseLocale.tables.map((table) => table.clear()));
});

function marqueur(table: string, id: string, deleted_by = 'awa'): Tombstone {
  return { table, id, deleted_at: '2026-01-01T00:00:00.000Z', deleted_by };
}

describe('lireTombstones', () => {
  test.each([
    ['sans ligne', undefined],
    ['une ligne qui ne tient pas de liste', { nb: 3 }],
  ])('%s : liste vide', async (_cas, valeur) => {
    if (valeur !== undefined) await baseLocale.meta.put({ cle: CLE_TOMBSTONES, valeur });
    expect(await lireTombstones()).toEqual([]);
  });
});

describe('fusion des marqueurs', () => {
  test('un marqueur reçu remplace celui de même clé à sa place ; une clé neuve va à la fin', () => {
    const stockes = [marqueur(PARCELLES, 'a'), marqueur(PARCELLES, 'b'), marqueur(RECOLTES, 'a')];
    const fusion = fusionnerListes(stockes, [marqueur(PARCELLES, 'a', 'kofi'), marqueur(PARCELLES, 'c')]);
    expect(fusion.map((m) => [m.table, m.id, m.deleted_by])).toEqual([
      [PARCELLES, 'a', 'kofi'],
      [PARCELLES, 'b', 'awa'],
      [RECOLTES, 'a', 'awa'],
      [PARCELLES, 'c', 'awa'],
    ]);
  });

  test('un id numérique a la même clé que sa forme texte et devient du texte', () => {
    const fusion = fusionnerListes([marqueur(PARCELLES, '7')], [{ ...marqueur(PARCELLES, '7'), id: 7, deleted_by: 'kofi' }]);
    expect(fusion).toEqual([marqueur(PARCELLES, '7', 'kofi')]);
  });

  test('seuls les 2 000 derniers restent', () => {
    const recus = Array.from({ length: MAX_TOMBSTONES + 3 }, (_, i) => marqueur(PARCELLES, `m${i}`));
    const fusion = fusionnerListes([], recus);
    expect(fusion).toHaveLength(MAX_TOMBSTONES);
    expect(fusion[0].id).toBe('m3');
  });

  test('fusionnerTombstones écrit la liste fusionnée et la rend', async () => {
    await baseLocale.meta.put({ cle: CLE_TOMBSTONES, valeur: [marqueur(PARCELLES, 'a')] });
    const liste = await fusionnerTombstones([marqueur(RECOLTES, 'z')]);
    expect(liste).toEqual([marqueur(PARCELLES, 'a'), marqueur(RECOLTES, 'z')]);
    expect(await lireTombstones()).toEqual(liste);
  });

  test('des fusions simultanées ne perdent aucun marqueur', async () => {
    await Promise.all(Array.from({ length: 20 }, (_, i) => fusionnerTombstones([marqueur(PARCELLES, `m${i}`)])));
    expect(await lireTombstones()).toHaveLength(20);
  });
});

describe('appliquerTombstones', () => {
  test('supprime les fiches nommées, fusionne tous les marqueurs et journalise le nombre supprimé', async () => {
    await enregistrerFiche(PARCELLES, { id: 'p1' }, 'awa');
    await enregistrerFiche(RECOLTES, { id: '9' }, 'awa');
    await enregistrerFiche(PARCELLES, { id: 'ex', est_exemple: true }, 'awa', true);
    const recus = [
      marqueur(PARCELLES, 'p1', 'kofi'),
      { ...marqueur(RECOLTES, '9'), id: 9 },
      marqueur(PARCELLES, 'ex'),
      marqueur(PARCELLES, 'absent'),
      marqueur(PARCELLES, ''),
      marqueur('comptes', 'x'),
    ];
    expect(await appliquerTombstones(recus, 'kofi')).toBe(3);
    expect(await baseLocale.tableFiches(PARCELLES).count()).toBe(0);
    expect(await baseLocale.tableFiches(RECOLTES).count()).toBe(0);
    expect(await lireTombstones()).toHaveLength(6);
    expect(await baseLocale.journal.orderBy('sequence').last()).toMatchObject({
      utilisateur: 'kofi',
      action: 'SYNC_TOMBSTONES',
      cible: 'sync_locale',
      details: 'nb=3',
    });
  });

  test("des marqueurs qui ne nomment aucune table de fiches ne suppriment rien et n'écrivent pas d'entrée, mais sont fusionnés", async () => {
    const recus = [marqueur('comptes', 'x'), marqueur('journal', 'y')];
    expect(await appliquerTombstones(recus, 'kofi')).toBe(0);
    expect(await baseLocale.journal.count()).toBe(0);
    expect(await lireTombstones()).toEqual(recus);
  });

  test('une liste vide ne fusionne rien', async () => {
    expect(await appliquerTombstones([], 'kofi')).toBe(0);
    expect(await baseLocale.meta.get(CLE_TOMBSTONES)).toBeUndefined();
  });
});
