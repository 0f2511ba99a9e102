import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, it } from 'vitest';
import { viderBase } from '../essais/viderBase';
import { baseLocale } from '../store/base';
import { lireMeta } from '../store/meta';
import {
  avecConflits,
  changerConflitsEnAttente,
  CLE_CONFLITS_EN_ATTENTE,
  conflitsLus,
  lireConflitsEnAttente,
  memeConflit,
  sansConflit,
} from './conflitsEnAttente';
import type { ConflitSynchronisation } from './fusion';

const conflit = (id: string, nom = 'ici', source: ConflitSynchronisation['source'] = 'paquet'): ConflitSynchronisation => ({
  table: 'parcelles',
  id,
  local: { id, nom, op_uuid: `op-${id}`, version_enregistrement: 2 },
  distant: { id, nom: 'là', op_uuid: `op-${id}-x`, version_enregistrement: 2 },
  source,
});

beforeEach(viderBase);

describe('la liste des conflits en attente', () => {
  it.each<[string, ConflitSynchronisation, ConflitSynchronisation, boolean]>([
    ['le même, relu', conflit('p1'), JSON.parse(JSON.stringify(conflit('p1'))), true],
    ['un id en nombre et en texte', conflit('1'), { ...conflit('1'), id: 1 }, true],
    ['une autre saisie locale', conflit('p1'), conflit('p1', 'ailleurs'), false],
    ['une autre source', conflit('p1'), conflit('p1', 'ici', 'wifi'), false],
    ['une autre fiche', conflit('p1'), conflit('p2'), false],
    ['le même, montré supprimé depuis d’un côté', conflit('p1'), { ...conflit('p1'), supprimee: 'distant' }, false],
  ])('memeConflit : %s', (_cas, a, b, attendu) => {
    expect(memeConflit(a, b)).toBe(attendu);
  });

  it('ajoute à la fin sans doubler un conflit déjà en attente', () => {
    expect(avecConflits([conflit('p1')], [conflit('p2'), { ...conflit('p1') }, conflit('p2')])).toEqual([conflit('p1'), conflit('p2')]);
  });

  it('retire le premier conflit égal, ou met le conflit à jour à sa place', () => {
    const liste = [conflit('p1'), conflit('p2'), conflit('p3')];
    expect(sansConflit(liste, { ...conflit('p2') })).toEqual([conflit('p1'), conflit('p3')]);
    const aJour = { ...conflit('p2'), distant: { id: 'p2', nom: 'nouveau' } };
    expect(sansConflit(liste, conflit('p2'), aJour)).toEqual([conflit('p1'), aJour, conflit('p3')]);
    expect(sansConflit(liste, conflit('p9'))).toEqual(liste);
  });

  it.each([
    ['autre chose qu’une liste', { a: 1 }, []],
    ['une entrée sans côté distant', [conflit('p1'), { ...conflit('p2'), distant: null }], [conflit('p1')]],
    ['une source inconnue', [{ ...conflit('p1'), source: 'autre' }], []],
    ['une table absente', [{ ...conflit('p1'), table: 3 }], []],
    [
      'ce qu’un conflit tient de plus, lisible ou non',
      [
        { ...conflit('p1'), supprimee: 'distant', operations: ['op-a'] },
        { ...conflit('p2'), supprimee: 'les deux' },
        { ...conflit('p3'), operations: [7] },
      ],
      [{ ...conflit('p1'), supprimee: 'distant', operations: ['op-a'] }],
    ],
  ])('relit %s en ne gardant que les conflits lisibles', (_cas, valeur, attendu) => {
    expect(conflitsLus(valeur)).toEqual(attendu);
  });
});

describe('dans le magasin du poste patron', () => {
  it('change la liste en une transaction, et retire la ligne quand elle est vide', async () => {
    await changerConflitsEnAttente((liste) => avecConflits(liste, [conflit('p1'), conflit('p2')]));
    await changerConflitsEnAttente((liste) => avecConflits(liste, [conflit('p2'), conflit('p3')]));
    expect(await lireConflitsEnAttente()).toEqual([conflit('p1'), conflit('p2'), conflit('p3')]);
    for (const id of ['p1', 'p2', 'p3']) await changerConflitsEnAttente((liste) => sansConflit(liste, conflit(id)));
    expect(await lireMeta(CLE_CONFLITS_EN_ATTENTE)).toBeUndefined();
  });

  it('deux changements lancés ensemble ne s’annulent pas', async () => {
    await Promise.all([conflit('p1'), conflit('p2')].map((c) => changerConflitsEnAttente((liste) => avecConflits(liste, [c]))));
    expect((await lireConflitsEnAttente()).map((c) => c.id).sort()).toEqual(['p1', 'p2']);
  });

  it('un magasin qui refuse l’écriture fait échouer le changement, rien n’est gardé', async () => {
    const panne = () => {
      throw new DOMException('plein', 'QuotaExceededError');
    };
    baseLocale.meta.hook('creating', panne);
    try {
      await expect(changerConflitsEnAttente((liste) => avecConflits(liste, [conflit('p1')]))).rejects.toThrow();
    } finally {
      baseLocale.meta.hook('creating').unsubscribe(panne);
    }
    expect(await lireConflitsEnAttente()).toEqual([]);
  });
});
