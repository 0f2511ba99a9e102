import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, it } from 'vitest';
import { modulesMetier } from '../modules/catalogue';
import { compterFiches, lireFiches, lireTablesFiches } from './lectureFiches';
import { poserFiches, viderBase } from './scenarios';

const [parcelles, travaux] = modulesMetier;

beforeEach(async () => {
  await viderBase();
  await poserFiches(parcelles.table, [{ id: 'a' }, { id: 'b', est_formation: true }, { id: 'c', est_exemple: true }]);
});

describe('lecture des fiches', () => {
  it('chaque table de module entière, dans l’ordre du catalogue, les vides comprises', async () => {
    const tables = await lireTablesFiches();
    expect(Object.keys(tables)).toEqual(modulesMetier.map((m) => m.table));
    expect(tables[parcelles.table].map((f) => f.id)).toEqual(['a', 'b', 'c']);
    expect(tables[travaux.table]).toEqual([]);
  });

  it('le compte ne garde que les fiches retenues', async () => {
    expect(await compterFiches(parcelles.table, (f) => f.est_formation !== true)).toBe(2);
  });

  it.each([
    ['une lecture', () => lireFiches('comptes')],
    ['un compte', () => compterFiches('journal', () => true)],
  ])('%s sur une table qui n’est pas de fiches est refusée', async (_cas, lire) => {
    await expect(lire()).rejects.toThrow("n'est pas une table de fiches");
  });
});
