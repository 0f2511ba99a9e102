import { describe, expect, test } from 'vitest';
import type { EchangeHttp } from './echangeHttp';
import { messagesWifi } from './messages';
import { lireSessionOuverte, trierMutation, trierSnapshot, trierSnapshotEtiquete } from './reponses';

const echange = (statut: number, corps: EchangeHttp['corps']): EchangeHttp => ({ statut, typeContenu: 'application/json', corps });
const FICHE = { id: 'p1', nom: 'Bas-fond', version_enregistrement: 3 };

describe('trierSnapshot', () => {
  test.each<[string, EchangeHttp, object]>([
    [
      'every key read, the others left out',
      echange(200, { ok: true, revision: 4, structure: { nomOrganisme: 'Kaya' }, compte: { identifiant: 'awa' }, tables: { t: [FICHE] }, tombstones: [] }),
      { ok: true, revision: 4, structure: { nomOrganisme: 'Kaya' }, compte: { identifiant: 'awa' }, tables: { t: [FICHE] } },
    ],
    [
      'keys of another shape are left out',
      echange(200, { ok: true, revision: '4', structure: 'Kaya', compte: 'awa', tables: [FICHE] }),
      { ok: true },
    ],
    [
      'a table that is not a list is left out; records without a text id are dropped',
      echange(200, { ok: true, tables: { t: [FICHE, { id: 7 }, 'x', null], u: 'rien' } }),
      { ok: true, tables: { t: [FICHE] } },
    ],
    ['a refusal keeps its sentence', echange(500, { ok: false, erreur: 'Panne.' }), { ok: false, erreur: 'Panne.' }],
    ['a refusal without a sentence: the empty text', echange(200, { ok: 'oui' }), { ok: false, erreur: '' }],
    ['a body that is not JSON: off the network', echange(502, null), { ok: false, erreur: messagesWifi.snapshotHorsReseau }],
  ])('%s', (_cas, recu, attendu) => {
    expect(trierSnapshot(recu)).toEqual(attendu);
  });

  test('the records of a well-formed table are handed on as they came', () => {
    const liste = [FICHE, { ...FICHE, id: 'p2' }];
    const lu = trierSnapshot(echange(200, { ok: true, tables: { t: liste } }));
    expect(lu.ok && lu.tables?.t).toBe(liste);
  });
});

describe('trierSnapshotEtiquete', () => {
  test.each<[string, EchangeHttp, object]>([
    ['unchanged: the copy held stays', echange(200, { ok: true, inchange: true, revision: 7 }), { ok: true, inchange: true, revision: 7 }],
    ['a new copy keeps its tag', echange(200, { ok: true, etiquette: '8-ab', revision: 8, tables: { t: [FICHE] } }), { ok: true, etiquette: '8-ab', revision: 8, tables: { t: [FICHE] } }],
    ['a tag of another shape is left out', echange(200, { ok: true, etiquette: 8 }), { ok: true }],
    ['"unchanged" on a refusal is still a refusal', echange(200, { ok: false, inchange: true, erreur: 'Non.' }), { ok: false, erreur: 'Non.' }],
    ['a body that is not JSON: off the network', echange(502, null), { ok: false, erreur: messagesWifi.snapshotHorsReseau }],
  ])('%s', (_cas, recu, attendu) => {
    expect(trierSnapshotEtiquete(recu)).toEqual(attendu);
  });

  test('without a tag sent, "unchanged" is never read', () => {
    expect(trierSnapshot(echange(200, { ok: true, inchange: true }))).toEqual({ ok: true });
  });
});

describe('lireSessionOuverte', () => {
  const COMPTE = { id: 'c1', identifiant: 'awa', role: 'operateur' };
  test.each<[string, Record<string, unknown>, object | null]>([
    ['a login answer', { ok: true, token: 'jt', compte: COMPTE, revision: 3 }, { token: 'jt', compte: COMPTE }],
    ['with the identity', { ok: true, token: 'jt', compte: COMPTE, structure: { nomOrganisme: 'Kaya' } }, { token: 'jt', compte: COMPTE, structure: { nomOrganisme: 'Kaya' } }],
    ['an identity of another shape is left out', { ok: true, token: 'jt', compte: COMPTE, structure: 'Kaya' }, { token: 'jt', compte: COMPTE }],
    ['no token', { ok: true, compte: COMPTE }, null],
    ['an empty token', { ok: true, token: '', compte: COMPTE }, null],
    ['no account', { ok: true, token: 'jt', compte: 'awa' }, null],
    ['a refusal carrying a token', { ok: false, token: 'jt', compte: COMPTE }, null],
  ])('%s', (_cas, reponse, attendu) => {
    expect(lireSessionOuverte(reponse)).toEqual(attendu);
  });
});

describe('trierMutation', () => {
  test.each<[string, EchangeHttp, object]>([
    ['an upsert accepted', echange(200, { ok: true, record: FICHE, revision: 5 }), { ok: true, record: FICHE, revision: 5 }],
    ['a repeated operation', echange(200, { ok: true, idempotent: true, revision: 5 }), { ok: true, idempotent: true, revision: 5 }],
    ['a stored record without a text id is left out', echange(200, { ok: true, record: { nom: 'x' }, idempotent: 'oui' }), { ok: true }],
    ['a conflict naming a record of another shape: no current record', echange(409, { current: 'p1', revision: 'x' }), { ok: false, conflit: true, erreur: messagesWifi.conflit }],
    ['a 409 that is not JSON', echange(409, null), { ok: false, conflit: true, erreur: messagesWifi.conflit }],
    [
      'a choice met by a deletion since: no current record, deleted',
      echange(409, { conflit: true, supprimee: true, erreur: 'Supprimée ailleurs.', revision: 6 }),
      { ok: false, conflit: true, supprimee: true, revision: 6, erreur: 'Supprimée ailleurs.' },
    ],
    ['a deletion flag of another shape is left out', echange(409, { supprimee: 'oui' }), { ok: false, conflit: true, erreur: messagesWifi.conflit }],
    ['a refusal without a sentence: the empty text, for the caller to word', echange(400, { ok: false }), { ok: false, erreur: '' }],
    ['the owner’s disk failed: kept to send again, with its sentence', echange(503, { ok: false, erreur: 'Disque plein.' }), { ok: false, horsLigne: true, nonEnregistree: true, erreur: 'Disque plein.' }],
    ['the owner’s disk failed, no body', echange(503, null), { ok: false, horsLigne: true, nonEnregistree: true, erreur: messagesWifi.disqueMaitre }],
  ])('%s', (_cas, recu, attendu) => {
    expect(trierMutation(recu)).toEqual(attendu);
  });
});
