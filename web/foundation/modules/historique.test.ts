import { describe, expect, test } from 'vitest';
import {
  couverteParMarqueur,
  empreinteOperation as h,
  filiation,
  historiqueApres,
  historiqueDe,
  historiqueUni,
  HISTORIQUE_RETENU,
} from './historique';

/** A version written under `operation`, made from the versions before it. */
const version = (operation: string, ...avant: string[]) => ({ op_uuid: operation, historique: [...avant, operation].map(h).join('') });

describe('the history a record carries', () => {
  test('a digest is 8 hexadecimal digits, the same for the same operation id', () => {
    expect(h('op-ex-module1-1')).toMatch(/^[0-9a-f]{8}$/);
    expect(h('op-ex-module1-1')).toBe(h('op-ex-module1-1'));
    expect(h('op-ex-module1-1')).not.toBe(h('op-ex-module1-2'));
  });

  test.each([
    ['written for this version', version('o2', 'o1'), [h('o1'), h('o2')]],
    ['none', { op_uuid: 'o2' }, null],
    ['not digests', { op_uuid: 'o2', historique: 'o2' }, null],
    ['a list', { op_uuid: 'o2', historique: [h('o2')] }, null],
    ['the empty text', { op_uuid: 'o2', historique: '' }, null],
    // An older program edited the record and kept the list it found.
    ['left behind by a later write', { ...version('o2', 'o1'), op_uuid: 'o3' }, null],
  ])('a list %s', (_cas, fiche, attendu) => {
    expect(historiqueDe(fiche)).toEqual(attendu);
  });

  test.each([
    ['a new record starts with its own version', undefined, 'o1', [h('o1')]],
    ['a record with a history goes on from it', version('o2', 'o1'), 'o3', [h('o1'), h('o2'), h('o3')]],
    ['a record without history starts from its own version', { op_uuid: 'o2' }, 'o3', [h('o2'), h('o3')]],
    ['a record without history nor operation id starts afresh', {}, 'o3', [h('o3')]],
  ])('%s', (_cas, precedente, operation, attendu) => {
    expect(historiqueApres(precedente, operation)).toBe(attendu.join(''));
  });

  test(`keeps the last ${HISTORIQUE_RETENU} versions`, () => {
    let fiche: Record<string, unknown> | undefined;
    for (let i = 0; i < HISTORIQUE_RETENU + 3; i += 1) fiche = { op_uuid: `o${i}`, historique: historiqueApres(fiche, `o${i}`) };
    const liste = historiqueDe(fiche!)!;
    expect(liste).toHaveLength(HISTORIQUE_RETENU);
    expect(liste[0]).toBe(h('o3'));
  });
});

describe('how a received version stands to the local one', () => {
  test.each([
    ['the same version', version('o2', 'o1'), version('o2', 'o1'), 'meme'],
    ['made from the local one', version('o3', 'o1', 'o2'), version('o2', 'o1'), 'descendante'],
    ['made from it through later versions', version('o5', 'o1', 'o2', 'o3', 'o4'), version('o2', 'o1'), 'descendante'],
    ['the one the local was made from', version('o1'), version('o2', 'o1'), 'ancetre'],
    ['edited on both sides since the shared one', version('b3', 'o1', 'b2'), version('a2', 'o1'), 'parallele'],
    ['a received record of an older program', { op_uuid: 'o3', version_enregistrement: 3 }, version('o2', 'o1'), null],
    ['a local record of an older program', version('o3', 'o2'), { op_uuid: 'o2' }, null],
  ])('%s', (_cas, recue, locale, attendu) => {
    expect(filiation(recue, locale)).toBe(attendu);
  });
});

describe('what a deletion marker covers', () => {
  const marqueur = { table: 't', id: 'x', deleted_at: '', deleted_by: '', historique: h('o1') + h('o2') };
  test.each([
    ['the deleted version', version('o2', 'o1'), true],
    ['a version it was made from', version('o1'), true],
    ['a version edited after the deleted one', version('o3', 'o1', 'o2'), false],
    ['a version edited beside it', version('b2', 'o1'), false],
    ['a record of an older program', { op_uuid: 'o2' }, null],
  ])('%s', (_cas, fiche, attendu) => {
    expect(couverteParMarqueur(fiche, marqueur)).toBe(attendu);
  });

  test('a marker of an older program covers nothing it can tell', () => {
    expect(couverteParMarqueur(version('o2', 'o1'), { table: 't', id: 'x' })).toBeNull();
  });
});

describe('the history of two markers of one record', () => {
  const liste = (...operations: string[]) => operations.map(h).join('');
  const suite = (debut: number, fin: number) => Array.from({ length: fin - debut + 1 }, (_, i) => `o${debut + i}`);
  const edits = (nombre: number) => Array.from({ length: nombre }, (_, i) => `e${i + 1}`);

  test.each<[string, unknown, unknown, string | null]>([
    ['a narrower after a wider', liste('o1', 'o2'), liste('o1'), liste('o1', 'o2')],
    ['a wider after a narrower', liste('o1'), liste('o1', 'o2'), liste('o1', 'o2')],
    ['two versions edited apart', liste('o1', 'a2'), liste('o1', 'b2'), liste('o1', 'a2', 'b2')],
    ['none after one', liste('o1', 'o2'), undefined, liste('o1', 'o2')],
    ['one after none', undefined, liste('o1'), liste('o1')],
    ['one after a text that is none', 'o1', liste('o1'), liste('o1')],
    ['none on either side', undefined, '', null],
    // Past the cap, the oldest go, whichever list held them.
    ['a wider cut list after an older one', liste(...suite(2, 17)), liste(...suite(1, 16)), liste(...suite(2, 17))],
    ['an older cut list after a wider one', liste(...suite(1, 16)), liste(...suite(2, 17)), liste(...suite(2, 17))],
    // This computer deleted o10; the other edited it to e1… then deleted it. Past the cap,
    // the newest versions of both lists stay, shared or not.
    ['a version deleted here, then one edited 15 times there', liste(...suite(1, 10)), liste('o10', ...edits(15)), liste('o10', ...edits(15))],
    ['a version deleted here, then one edited 16 times there', liste(...suite(1, 10)), liste(...edits(16)), liste(...suite(3, 10), ...edits(16).slice(8))],
    ['an edit deleted here, then one edited 15 times there', liste(...suite(1, 10), 'h'), liste('o10', ...edits(15)), liste('h', ...edits(15))],
    ['an edit deleted here, then one edited 16 times there', liste(...suite(1, 10), 'h'), liste(...edits(16)), liste(...suite(4, 10), 'h', ...edits(16).slice(8))],
    ['the other way round, 16 edits there first', liste(...edits(16)), liste(...suite(1, 10)), liste(...edits(16).slice(8), ...suite(3, 10))],
  ])('%s', (_cas, premiere, seconde, attendu) => {
    expect(historiqueUni(premiere, seconde)).toBe(attendu);
  });
});
