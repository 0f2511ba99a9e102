import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, it } from 'vitest';
import { modulesMetier } from '../modules/catalogue';
import type { FicheModule } from '../modules/types';
import { placerFiches } from './fichesBrutes';
import { compterFiches, lireTablesFiches } from './lectureFiches';
import { viderBase } from './scenarios';

const [parcelles, travaux] = modulesMetier;
const fiche = (id: string, autres: Partial<FicheModule> = {}): FicheModule => ({
  id,
  op_uuid: id,
  version_enregistrement: 1,
  cree_le: '',
  modifie_le: '',
  est_exemple: false,
  est_formation: false,
  ...autres,
});

beforeEach(async () => {
  await viderBase();
  await placerFiches(parcelles.table, [fiche('a'), fiche('b', { est_formation: true }), fiche('c', { est_exemple: true })]);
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
