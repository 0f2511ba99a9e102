import 'fake-indexeddb/auto';
import { afterAll, afterEach, beforeEach, describe, expect, test } from 'vitest';
import { BaseLocale } from './base';
import { ecouterTablesModifiees, regrouperAnnonces } from './annonces';

const MODULES = [
  { table: 'parcelles', colonnes: ['nom'] },
  { table: 'recoltes', colonnes: ['lot'] },
];
const base = new BaseLocale('talmor_annonces', MODULES);
const fiche = (id: string) => ({ id, op_uuid: id, version_enregistrement: 1, cree_le: 'a', modifie_le: 'a', est_exemple: false, est_formation: false });

let annonces: string[][];
let arreter: () => void;
beforeEach(async () => {
  await base.open();
  await Promise.all(base.tables.map((table) => table.clear()));
  annonces = [];
  arreter = ecouterTablesModifiees((tables) => annonces.push([...tables].sort()));
});
afterEach(() => arreter());
afterAll(() => base.delete());

describe('annonce des modifications', () => {
  test.each<[string, () => Promise<unknown>, string[][]]>([
    ['une écriture', () => base.tableFiches('parcelles').put(fiche('p1')), [['parcelles']]],
    ['une suppression', () => base.tableFiches('recoltes').bulkDelete(['r1']), [['recoltes']]],
    ['une table vidée', () => base.meta.clear(), [['meta']]],
    [
      'une transaction sur plusieurs tables, annoncée une fois',
      () =>
        base.transaction('rw', ['parcelles', 'recoltes', 'meta'], async () => {
          await base.tableFiches('parcelles').put(fiche('p1'));
          await base.tableFiches('recoltes').put(fiche('r1'));
          await base.tableFiches('recoltes').put(fiche('r2'));
        }),
      [['parcelles', 'recoltes']],
    ],
    ['une transaction qui ne fait que lire', () => base.transaction('rw', ['parcelles'], () => base.tableFiches('parcelles').toArray()), []],
    ['une lecture', () => base.tableFiches('parcelles').toArray(), []],
  ])('%s', async (_cas, agir, attendues) => {
    await agir();
    expect(annonces).toEqual(attendues);
  });

  test("n'annonce qu'une fois la transaction validée", async () => {
    let pendant: string[][] = [];
    await base.transaction('rw', ['parcelles'], async () => {
      await base.tableFiches('parcelles').put(fiche('p1'));
      pendant = [...annonces];
    });
    expect(pendant).toEqual([]);
    expect(annonces).toEqual([['parcelles']]);
  });

  test("une transaction défaite n'annonce rien et ne laisse rien", async () => {
    const echec = base.transaction('rw', ['parcelles', 'recoltes'], async () => {
      await base.tableFiches('parcelles').put(fiche('p1'));
      await base.tableFiches('recoltes').add(fiche('r1'));
      await base.tableFiches('recoltes').add(fiche('r1'));
    });
    await expect(echec).rejects.toThrow();
    // The browser's abort is an event of its own: let it pass before looking.
    await new Promise((fin) => setTimeout(fin, 0));
    expect(annonces).toEqual([]);
    expect(await base.tableFiches('parcelles').count()).toBe(0);
  });

  test("l'écoute arrêtée n'entend plus rien", async () => {
    arreter();
    await base.tableFiches('parcelles').put(fiche('p1'));
    expect(annonces).toEqual([]);
  });
});

describe('opération regroupée', () => {
  test('ses transactions sont annoncées une fois, à la fin, même après un échec', async () => {
    const pendant: string[][] = [];
    const echec = regrouperAnnonces(async () => {
      await base.tableFiches('parcelles').put(fiche('p1'));
      await regrouperAnnonces(() => base.tableFiches('recoltes').put(fiche('r1')));
      await base.meta.put({ cle: 'c', valeur: 1 });
      pendant.push(...annonces);
      throw new Error('disque plein');
    });
    await expect(echec).rejects.toThrow('disque plein');
    expect(pendant).toEqual([]);
    expect(annonces).toEqual([['meta', 'parcelles', 'recoltes']]);
  });

  test('une opération sans écriture ne dit rien', async () => {
    expect(await regrouperAnnonces(async () => base.tableFiches('parcelles').count())).toBe(0);
    expect(annonces).toEqual([]);
  });
});
