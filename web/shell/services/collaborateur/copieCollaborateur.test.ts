import { describe, expect, it } from 'vitest';
import type { MutationWifi } from '../../../foundation/lan';
import { modulesMetier, tablesModules } from '../../../foundation/modules/catalogue';
import { appliquerMutation, copieDepuisSnapshot } from './copieCollaborateur';

const T = tablesModules[0];
const a = { id: 'a', nom: 'A' };
const b = { id: 'b', nom: 'B' };
const upsert = (record: { id: string; nom?: string; op_uuid?: string }, op = `op-${record.id}`): MutationWifi => ({
  op_uuid: op,
  type: 'upsert',
  table: T,
  record: { op_uuid: op, ...record },
  cree_le: '',
});
const suppression = (id: string): MutationWifi => ({ op_uuid: `del-${id}`, type: 'delete', table: T, id, cree_le: '' });

describe('appliquerMutation', () => {
  it.each([
    ['a new record comes first', upsert(b), [{ ...b, op_uuid: 'op-b' }, a]],
    ['a known record is replaced in place', upsert({ id: 'a', nom: 'A2' }), [{ id: 'a', nom: 'A2', op_uuid: 'op-a' }]],
    // Queued by an older page under a new id for a kept choice: shown under the id it will be stored under.
    ['a record queued under another operation id shows under the write’s', upsert({ id: 'a', nom: 'A2', op_uuid: 'op-ancienne' }, 'op-gardee'), [{ id: 'a', nom: 'A2', op_uuid: 'op-gardee' }]],
    ['a delete removes every record with the id', suppression('a'), []],
    ['an upsert without record changes nothing', { ...upsert(a), record: undefined }, [a]],
  ])('%s', (_cas, mutation, attendu) => {
    const avant = { [T]: [a] };
    expect(appliquerMutation(avant, mutation)[T]).toEqual(attendu);
    expect(avant[T]).toEqual([a]);
  });

  it('a table the copy does not hold yet is created', () => {
    expect(appliquerMutation({}, upsert(a))).toEqual({ [T]: [{ ...a, op_uuid: 'op-a' }] });
  });
});

describe('copieDepuisSnapshot', () => {
  it('holds one list per module in catalogue order, the queue replayed in its order', () => {
    const copie = copieDepuisSnapshot({ [T]: [a, b], inconnue: [a] }, [suppression('b'), upsert({ id: 'a', nom: 'A2' }), upsert({ id: 'a', nom: 'A3' }, 'op-2')]);
    expect(Object.keys(copie)).toEqual(modulesMetier.map((m) => m.table));
    expect(copie[T]).toEqual([{ id: 'a', nom: 'A3', op_uuid: 'op-2' }]);
    expect(copie[tablesModules[1]]).toEqual([]);
  });
});
