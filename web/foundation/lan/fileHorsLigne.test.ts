import { describe, expect, test } from 'vitest';
import { fileAvecEcriture, surSaPropreEcriture } from './fileHorsLigne';
import type { FicheWifi, MutationEnFile } from './types';

const BRUNO = { id: 'c-bruno', nom: 'Bruno' };
const CLAIRE = { id: 'c-claire', nom: 'Claire' };

/** An edit of a record opened at `base` (none: a new record), as the module screen sends it. */
function edition(op_uuid: string, id: string, nom: string, base?: number, auteur = BRUNO): MutationEnFile {
  return {
    op_uuid,
    type: 'upsert',
    table: 'parcelles',
    record: { id, op_uuid, nom, version_enregistrement: (base ?? 0) + 1 },
    ...(base === undefined ? {} : { base_version: base }),
    cree_le: '2026-12-14T08:00:00.000Z',
    auteur,
  };
}

const suppression = (op_uuid: string, id: string): MutationEnFile => ({
  op_uuid,
  type: 'delete',
  table: 'parcelles',
  id,
  cree_le: '2026-12-14T08:00:00.000Z',
  auteur: BRUNO,
});

/** What the owner's computer would check each queued write against, and what it would store. */
const resume = (file: MutationEnFile[]) =>
  file.map((m) => [m.op_uuid, m.type === 'upsert' ? m.record?.nom : m.id, m.base_version, m.record?.version_enregistrement, m.auteur?.id]);

describe('fileAvecEcriture', () => {
  test('a second offline edit of a record waits against the version received from the owner, as one write', () => {
    // Received at version 1; the second edit was opened on the copy its first made (version 2).
    const file = fileAvecEcriture([edition('op1', 'PAR-1', 'Bas-fond', 1)], edition('op2', 'PAR-1', 'Bas-fond irrigué', 2));
    expect(resume(file)).toEqual([['op2', 'Bas-fond irrigué', 1, 2, 'c-bruno']]);
  });

  test.each<[string, MutationEnFile[], MutationEnFile, unknown[][]]>([
    [
      'a record created offline then edited stays a creation (no base version)',
      [edition('op1', 'PAR-9', 'Neuve')],
      edition('op2', 'PAR-9', 'Neuve, drainée', 1),
      [['op2', 'Neuve, drainée', undefined, 1, 'c-bruno']],
    ],
    [
      // Another account's writes never show in this account's copy: its edit began from the owner's version.
      "another account's queued edit of the record stays, and the new one keeps its own base",
      [edition('op1', 'PAR-1', 'Claire', 1, CLAIRE)],
      edition('op2', 'PAR-1', 'Bruno', 1),
      [
        ['op1', 'Claire', 1, 2, 'c-claire'],
        ['op2', 'Bruno', 1, 2, 'c-bruno'],
      ],
    ],
    [
      'a write queued before writes kept their author is folded too (it leaves with this session)',
      [{ ...edition('op1', 'PAR-1', 'ancienne', 3), auteur: undefined }, edition('op2', 'PAR-1', 'Claire', 1, CLAIRE)],
      edition('op3', 'PAR-1', 'Bruno', 4),
      [
        ['op2', 'Claire', 1, 2, 'c-claire'],
        ['op3', 'Bruno', 3, 4, 'c-bruno'],
      ],
    ],
    [
      'an upsert after a queued delete of the record is queued as made',
      [edition('op1', 'PAR-1', 'a', 1), suppression('op2', 'PAR-1')],
      edition('op3', 'PAR-1', 'recréée'),
      [
        ['op1', 'a', 1, 2, 'c-bruno'],
        ['op2', 'PAR-1', undefined, undefined, 'c-bruno'],
        ['op3', 'recréée', undefined, 1, 'c-bruno'],
      ],
    ],
    [
      'an edit of a record that has nothing queued is appended as made',
      [edition('op1', 'PAR-2', 'autre', 1)],
      edition('op2', 'PAR-1', 'a', 3),
      [
        ['op1', 'autre', 1, 2, 'c-bruno'],
        ['op2', 'a', 3, 4, 'c-bruno'],
      ],
    ],
    [
      'an operation id already queued is replaced by its latest version at the end',
      [edition('op1', 'PAR-1', 'a', 1), edition('op2', 'PAR-2', 'autre', 1)],
      edition('op1', 'PAR-1', 'a bis', 1),
      [
        ['op2', 'autre', 1, 2, 'c-bruno'],
        ['op1', 'a bis', 1, 2, 'c-bruno'],
      ],
    ],
  ])('%s', (_cas, file, ajout, attendu) => {
    expect(resume(fileAvecEcriture(file, ajout))).toEqual(attendu);
  });

  test('three edits fold into one after the writes of other records, keeping the first base', () => {
    const ajouts = [edition('op1', 'PAR-1', 'a', 4), edition('op2', 'PAR-2', 'autre', 1), edition('op3', 'PAR-1', 'b', 5), edition('op4', 'PAR-1', 'c', 5)];
    const file = ajouts.reduce<MutationEnFile[]>(fileAvecEcriture, []);
    expect(resume(file)).toEqual([
      ['op2', 'autre', 1, 2, 'c-bruno'],
      ['op4', 'c', 4, 5, 'c-bruno'],
    ]);
  });

  test.each<[string, Partial<MutationEnFile>, Partial<MutationEnFile>]>([
    ["the owner's version it was made on", { base_op_uuid: 'op-patron' }, { base_op_uuid: 'op-patron' }],
    ['a choice made over a record deleted since, which holds only over none', { base_op_uuid: null, exiger_base: true }, { base_op_uuid: null, exiger_base: true }],
    ['an older page’s write, which names none', {}, {}],
  ])('an edit folded over a queued one is checked against what that one was made on: %s', (_cas, base, attendu) => {
    // The second edit was opened on the copy the first made: its base names this device's own unsent write.
    const seconde = { ...edition('op2', 'PAR-1', 'b', 2), base_op_uuid: 'op1' };
    const [repliee] = fileAvecEcriture([{ ...edition('op1', 'PAR-1', 'a', 1), ...base }], seconde);
    expect({ base_op_uuid: repliee.base_op_uuid, exiger_base: repliee.exiger_base }).toEqual({ base_op_uuid: undefined, exiger_base: undefined, ...attendu });
    expect(Object.keys(repliee).filter((cle) => cle === 'base_op_uuid' || cle === 'exiger_base')).toEqual(Object.keys(attendu));
  });

  test('a folded write keeps the operation id of every write it took the place of, which the owner may hold already', () => {
    const ajouts = [edition('op1', 'PAR-1', 'a', 4), edition('op2', 'PAR-2', 'autre', 1), edition('op3', 'PAR-1', 'b', 5), edition('op4', 'PAR-1', 'c', 5)];
    const file = ajouts.reduce<MutationEnFile[]>(fileAvecEcriture, []);
    expect(file.map((m) => [m.op_uuid, m.operations_repliees])).toEqual([
      ['op2', undefined],
      ['op4', ['op1', 'op3']],
    ]);
    // A write folded in a queue stored before the ids were kept holds none of its own.
    expect(fileAvecEcriture([edition('op1', 'PAR-1', 'a', 4)], edition('op2', 'PAR-1', 'b', 5))[0].operations_repliees).toEqual(['op1']);
  });

  test('the queue given is left as it was', () => {
    const file = [edition('op1', 'PAR-1', 'a', 1)];
    fileAvecEcriture(file, edition('op2', 'PAR-1', 'b', 2));
    expect(resume(file)).toEqual([['op1', 'a', 1, 2, 'c-bruno']]);
  });
});

describe('surSaPropreEcriture', () => {
  // Received at version 1, edited twice: the edit 'b' was folded over 'a' (op1), itself folded over op0.
  const repliee: MutationEnFile = { ...edition('op2', 'PAR-1', 'b', 1), operations_repliees: ['op0', 'op1'] };
  const stockee = (op_uuid: unknown, version_enregistrement: unknown = 3): FicheWifi => ({ id: 'PAR-1', nom: 'a', op_uuid, version_enregistrement });

  test.each<[string, MutationEnFile, FicheWifi | undefined, number | null]>([
    ['the owner holds the edit it was folded over: sent again on that version', repliee, stockee('op1'), 3],
    ['the owner holds an earlier edit it was folded over: on that version', repliee, stockee('op0', 2), 2],
    ['the owner holds a copy of it stamped higher by the owner’s own store', repliee, stockee('op1', 7), 7],
    ["someone else's version is a conflict", repliee, stockee('op-awa'), null],
    ['a write folded over nothing (or queued before the ids were kept) is a conflict', edition('op2', 'PAR-1', 'b', 1), stockee('op1'), null],
    ['an answer that names no record is a conflict', repliee, undefined, null],
    ['a stored record without an operation id is a conflict', repliee, stockee(undefined), null],
    ['a stored record without a usable version is a conflict', repliee, stockee('op1', '3'), null],
    ['a delete is never sent again', { ...suppression('op2', 'PAR-1'), operations_repliees: ['op1'] }, stockee('op1'), null],
  ])('%s', (_cas, mutation, distante, version) => {
    const reprise = surSaPropreEcriture(mutation, distante);
    if (version === null) {
      expect(reprise).toBeNull();
      return;
    }
    // The same write, its content and operation id, on the version the owner holds, named by its number and operation id.
    expect(reprise).toEqual({
      ...mutation,
      base_version: version,
      base_op_uuid: distante?.op_uuid,
      record: { ...mutation.record, version_enregistrement: version + 1 },
    });
  });
});
