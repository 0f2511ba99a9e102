import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, test } from 'vitest';
import { empreinteOperation } from '../modules/historique';
import { baseLocale } from './base';
import { fusionnerListes, lireTombstones, MAX_TOMBSTONES } from './tombstones';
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

  test('deux marqueurs d’une fiche se joignent à la place du premier : l’heure et l’auteur du second, les versions couvertes par l’un ou l’autre', () => {
    const historique = (...operations: string[]) => operations.map(empreinteOperation).join('');
    const premier = { ...marqueur(PARCELLES, 'a'), historique: historique('o1', 'o2') };
    const second = { ...marqueur(PARCELLES, 'a', 'kofi'), deleted_at: '2026-02-01T00:00:00.000Z', historique: historique('o1', 'o3') };
    expect(fusionnerListes([premier, marqueur(PARCELLES, 'b')], [second])).toEqual([
      { ...second, historique: historique('o1', 'o2', 'o3') },
      marqueur(PARCELLES, 'b'),
    ]);
    // A marker without history (a second delete, an older program's) keeps the history there.
    const { historique: _h, ...sansHistorique } = second;
    expect(fusionnerListes([premier], [sansHistorique])).toEqual([{ ...second, historique: premier.historique }]);
  });

  test('seuls les 2 000 derniers restent', () => {
    const recus = Array.from({ length: MAX_TOMBSTONES + 3 }, (_, i) => marqueur(PARCELLES, `m${i}`));
    const fusion = fusionnerListes([], recus);
    expect(fusion).toHaveLength(MAX_TOMBSTONES);
    expect(fusion[0].id).toBe('m3');
  });
});
