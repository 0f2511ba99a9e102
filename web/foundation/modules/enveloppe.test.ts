import { describe, expect, test } from 'vitest';
import { estampilleExemple, estampillePage, estampilleResolution, estampilleStore, texteOuUuid } from './enveloppe';
import { empreinteOperation as h } from './historique';
import type { FicheModule } from './types';

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
const AVANT = '2026-03-01T08:00:00.000Z';
const MAINTENANT = '2026-12-14T10:00:00.000Z';
const STOCKEE = {
  nom: 'Bas-fond',
  id: 'p1',
  op_uuid: 'op-0',
  version_enregistrement: 4,
  cree_le: AVANT,
  modifie_le: AVANT,
  est_exemple: true,
  est_formation: true,
} as FicheModule;

describe('texteOuUuid', () => {
  test.each([
    ['absent', undefined],
    ['null', null],
    ['the empty text', ''],
  ])('%s gives a new UUID', (_cas, valeur) => {
    expect(texteOuUuid(valeur)).toMatch(UUID);
  });

  test.each([
    ['a text', 'p1', 'p1'],
    ['a number, as text', 7, '7'],
    ['zero is an id', 0, '0'],
  ])('%s is kept', (_cas, valeur, attendu) => {
    expect(texteOuUuid(valeur)).toBe(attendu);
  });
});

// Each road's stamp, with the keys in the order the stored record holds them.
describe('the stamps of each road', () => {
  test.each<[string, () => FicheModule | Record<string, unknown>, Record<string, unknown>]>([
    [
      'store, new record: version 1, created now',
      () => estampilleStore({ nom: 'A', version_enregistrement: 9, cree_le: 'x' }, { id: 'n1', operation: 'op-1' }, undefined, MAINTENANT, false),
      { nom: 'A', version_enregistrement: 1, cree_le: MAINTENANT, id: 'n1', op_uuid: 'op-1', modifie_le: MAINTENANT, est_formation: false, historique: h('op-1') },
    ],
    [
      'store, over a stored record: one version up, first write kept, sample flag kept',
      () => estampilleStore({ nom: 'B', modifie_le: 'x' }, { id: 'p1', operation: 'op-2' }, STOCKEE, MAINTENANT, false),
      { nom: 'B', id: 'p1', op_uuid: 'op-2', version_enregistrement: 5, cree_le: AVANT, modifie_le: MAINTENANT, est_exemple: true, est_formation: false, historique: h('op-0') + h('op-2') },
    ],
    [
      'store, over a record with its history: the stored history goes on, a claimed one is ignored',
      () =>
        estampilleStore(
          { nom: 'B', historique: 'faux' },
          { id: 'p1', operation: 'op-2' },
          { ...STOCKEE, historique: h('op-a') + h('op-0') },
          MAINTENANT,
          false,
        ),
      { ...STOCKEE, nom: 'B', op_uuid: 'op-2', version_enregistrement: 5, modifie_le: MAINTENANT, est_formation: false, historique: h('op-a') + h('op-0') + h('op-2') },
    ],
    [
      'page, new record: version 1, created now, never training',
      () => estampillePage({ nom: 'C', id: 'c1', op_uuid: 'op-3', est_formation: true }, undefined, MAINTENANT),
      { nom: 'C', id: 'c1', op_uuid: 'op-3', est_formation: false, version_enregistrement: 1, cree_le: MAINTENANT, modifie_le: MAINTENANT },
    ],
    [
      'page, edit opened at version 3: version 4, its first write kept',
      () => estampillePage({ id: 'c1', op_uuid: 'op-4', cree_le: AVANT }, 3, MAINTENANT),
      { id: 'c1', op_uuid: 'op-4', cree_le: AVANT, version_enregistrement: 4, modifie_le: MAINTENANT, est_formation: false },
    ],
    [
      'sample: its fixed ids, version 1, made now, marked as a sample',
      () => estampilleExemple({ nom: 'E', id: 'autre' }, 'ex-module1-2', MAINTENANT),
      {
        nom: 'E',
        id: 'ex-module1-2',
        op_uuid: 'op-ex-module1-2',
        version_enregistrement: 1,
        cree_le: MAINTENANT,
        modifie_le: MAINTENANT,
        est_exemple: true,
        est_formation: false,
        historique: h('op-ex-module1-2'),
      },
    ],
  ])('%s', (_cas, estampiller, attendu) => {
    const fiche = estampiller();
    expect(fiche).toEqual(attendu);
    expect(Object.keys(fiche)).toEqual(Object.keys(attendu));
  });

  test('page: a record without ids gets new ones', () => {
    const fiche = estampillePage({ nom: 'D', id: '' }, undefined, MAINTENANT);
    expect([fiche.id, fiche.op_uuid]).toEqual([expect.stringMatching(UUID), expect.stringMatching(UUID)]);
  });

  test('settling a conflict: above every version, made from both sides, created and flags kept', () => {
    const autre = { ...STOCKEE, op_uuid: 'op-b', nom: 'Autre', historique: h('op-a') + h('op-b') };
    const fiche = estampilleResolution(STOCKEE, autre, [4, 6, 2], MAINTENANT);
    expect(fiche).toEqual({
      ...STOCKEE,
      version_enregistrement: 7,
      op_uuid: expect.stringMatching(/^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/),
      modifie_le: MAINTENANT,
      historique: h('op-a') + h('op-b') + h('op-0') + h(fiche.op_uuid),
    });
    expect(Object.keys(fiche)).toEqual([...Object.keys(STOCKEE), 'historique']);
  });

  // Two computers that settle one conflict alike write one version, and the next exchange finds nothing to do.
  test.each([
    ['the same choice on both computers gives the same operation id', 'Bas-fond', true],
    ['another choice gives another one', 'Autre', false],
  ])('settling: %s', (_cas, nomAutreCote, meme) => {
    const a = { ...STOCKEE, op_uuid: 'op-a' };
    const b = { ...STOCKEE, op_uuid: 'op-b', nom: 'Autre' };
    // On the first computer `a` is local and kept; on the second the same `a` comes from the package.
    const ici = estampilleResolution(a, b, [4, 4], MAINTENANT);
    const laBas = nomAutreCote === 'Bas-fond' ? estampilleResolution(a, b, [4, 4], AVANT) : estampilleResolution(b, a, [4, 4], AVANT);
    expect(ici.op_uuid === laBas.op_uuid).toBe(meme);
  });
});
