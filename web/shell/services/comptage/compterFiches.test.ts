import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { genererExemples } from '../../../foundation/exemples/exemples';
import { modulesMetier } from '../../../foundation/modules/catalogue';
import type { FicheModule } from '../../../foundation/modules/types';
import { viderBase } from '../../../foundation/essais/viderBase';
import { enregistrerFiche } from '../../../foundation/store/fiches';
import { compterFichesLocales, compterTables, totalFiches } from './compterFiches';

// The whole suite runs in parallel on a shared machine: allow the store and the key derivation their time.
vi.setConfig({ testTimeout: 20_000 });

const [parcelles, travaux] = modulesMetier;
const fiche = (id: string, autres: Partial<FicheModule> = {}) => ({ id, ...autres }) as FicheModule;

beforeEach(async () => {
  await viderBase();
});

describe('compterTables', () => {
  it('compte chaque module dans l’ordre du catalogue, sans les fiches de formation', () => {
    const comptes = compterTables({
      [parcelles.table]: [fiche('a'), fiche('b', { est_exemple: true }), fiche('c', { est_formation: true })],
      [travaux.table]: [],
    });
    expect(Object.keys(comptes)).toEqual(modulesMetier.map((m) => m.id));
    expect(comptes).toMatchObject({ [parcelles.id]: 2, [travaux.id]: 0 });
    expect(totalFiches(comptes)).toBe(2);
  });

  it('une table absente ou qui n’est pas une liste compte 0', () => {
    const comptes = compterTables({ [parcelles.table]: 'abîmée' as unknown as FicheModule[] });
    expect(totalFiches(comptes)).toBe(0);
  });
});

describe('compterFichesLocales', () => {
  it('une base vide donne 0 partout', async () => {
    const comptes = await compterFichesLocales();
    expect(Object.values(comptes)).toEqual([0, 0, 0, 0, 0]);
  });

  it('les exemples comptent, les fiches de formation non', async () => {
    await genererExemples('awa');
    await enregistrerFiche(parcelles.table, { nom_parcelle: 'Essai' }, 'awa', true);
    const comptes = await compterFichesLocales();
    for (const module of modulesMetier) expect(comptes[module.id]).toBe(module.exemples.length);
  });
});
