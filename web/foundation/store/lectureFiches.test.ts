import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, it } from 'vitest';
import { modulesMetier } from '../modules/catalogue';
import { enregistrerFiche } from './fiches';
import { compterFiches, lireTablesFiches } from './lectureFiches';
import { viderBase } from '../essais/viderBase';

const [parcelles, travaux] = modulesMetier;

beforeEach(async () => {
  await viderBase();
  await enregistrerFiche(parcelles.table, { id: 'a' }, 'awa');
  await enregistrerFiche(parcelles.table, { id: 'b' }, 'awa', true);
  await enregistrerFiche(parcelles.table, { id: 'c', est_exemple: true }, 'awa');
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
    ['une lecture des tables', () => lireTablesFiches([{ table: 'comptes' }])],
    ['un compte', () => compterFiches('journal', () => true)],
  ])('%s sur une table qui n’est pas de fiches est refusée', async (_cas, lire) => {
    await expect(lire()).rejects.toThrow("n'est pas une table de fiches");
  });
});
