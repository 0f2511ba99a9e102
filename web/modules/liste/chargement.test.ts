import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, it } from 'vitest';
import { placerFiches } from '../../foundation/store/fichesBrutes';
import { viderBase } from '../../foundation/essais/viderBase';
import { moduleVentes } from '../../foundation/modules/ventes';
import { fichesRecues, fichesStockees, ordonnerRecentes } from './chargement';

const TABLE = moduleVentes.table;

beforeEach(async () => {
  await viderBase();
});

describe('chargement', () => {
  it('range les plus récentes d’abord, les fiches sans date à la fin', () => {
    const fiches = [{ id: 'sans' }, { id: 'ancienne', modifie_le: '2026-01-01T00:00:00.000Z' }, { id: 'recente', modifie_le: '2026-06-01T00:00:00.000Z' }];
    expect(ordonnerRecentes(fiches).map((f) => f.id)).toEqual(['recente', 'ancienne', 'sans']);
  });

  it('chez un collaborateur : la table reçue sans les fiches de formation ; une table absente donne une liste vide', () => {
    const tables = { [TABLE]: [{ id: 'a', est_formation: true }, { id: 'b', est_formation: false }, { id: 'c' }] };
    expect(fichesRecues(tables, TABLE).map((f) => f.id)).toEqual(['b', 'c']);
    expect(fichesRecues({}, TABLE)).toEqual([]);
  });

  it('dans le magasin : seules les fiches du mode courant (absent vaut hors formation)', async () => {
    await placerFiches(TABLE, [
      { id: 'op', est_formation: false, modifie_le: '2' },
      { id: 'form', est_formation: true, modifie_le: '1' },
      { id: 'ancienne', modifie_le: '3' },
    ] as never);
    expect((await fichesStockees(TABLE, false)).map((f) => f.id)).toEqual(['ancienne', 'op']);
    expect((await fichesStockees(TABLE, true)).map((f) => f.id)).toEqual(['form']);
  });
});
