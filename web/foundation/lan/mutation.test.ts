import { describe, expect, test } from 'vitest';
import { mutationDeDemande } from './mutation';
import type { DemandeEcriture } from './types';

const MAINTENANT = new Date('2026-12-14T08:00:00.000Z');
const CREE_LE = MAINTENANT.toISOString();
const UUID = expect.stringMatching(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
const FICHE = { id: 'p1', op_uuid: 'op-p1', nom: 'Bas-fond' };

// The keys stand in the order they travel, which the owner's computer receives as they are.
describe('mutationDeDemande', () => {
  test.each<[string, DemandeEcriture, string | undefined, Record<string, unknown>]>([
    [
      'a new record, under its own operation id',
      { type: 'upsert', table: 't', record: FICHE },
      undefined,
      { op_uuid: 'op-p1', type: 'upsert', table: 't', record: FICHE, cree_le: CREE_LE },
    ],
    [
      'an edit carries its base version',
      { type: 'upsert', table: 't', record: FICHE, base_version: 3 },
      undefined,
      { op_uuid: 'op-p1', type: 'upsert', table: 't', record: FICHE, base_version: 3, cree_le: CREE_LE },
    ],
    [
      'a record without operation id gets a new one',
      { type: 'upsert', table: 't', record: { id: 'p2', op_uuid: '' } },
      undefined,
      { op_uuid: UUID, type: 'upsert', table: 't', record: { id: 'p2', op_uuid: UUID }, cree_le: CREE_LE },
    ],
    [
      'an operation id given replaces the record’s, in the record too',
      { type: 'upsert', table: 't', record: FICHE },
      'op-forcee',
      { op_uuid: 'op-forcee', type: 'upsert', table: 't', record: { ...FICHE, op_uuid: 'op-forcee' }, cree_le: CREE_LE },
    ],
    ['a delete, under a new operation id', { type: 'delete', table: 't', id: 'p1' }, undefined, { op_uuid: UUID, type: 'delete', table: 't', id: 'p1', cree_le: CREE_LE }],
  ])('%s', (_cas, demande, operation, attendu) => {
    const mutation = mutationDeDemande(demande, MAINTENANT, operation);
    expect(mutation).toEqual(attendu);
    expect(Object.keys(mutation)).toEqual(Object.keys(attendu));
    if (mutation.type === 'upsert') expect(mutation.record?.op_uuid).toBe(mutation.op_uuid);
  });
});
