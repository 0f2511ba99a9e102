import { describe, expect, it, test } from 'vitest';
import { effetMarqueurs, fusionnerPaquet } from './fusion';

const TABLE = 'recoltes_terres_vives';

function fiche(id: string, version: number | undefined, champs: Record<string, unknown> = {}) {
  return {
    id,
    op_uuid: `op-${id}-${version}`,
    version_enregistrement: version,
    cree_le: '2026-12-01T08:00:00.000Z',
    modifie_le: '2026-12-01T08:00:00.000Z',
    est_exemple: false,
    est_formation: false,
    num_recolte: `R-${id}`,
    poids_kg: 120,
    ...champs,
  };
}

describe('fusionnerPaquet', () => {
  it('gives three empty lists for an empty package', () => {
    expect(fusionnerPaquet([fiche('a', 1)], [], TABLE)).toEqual({ ajoutes: [], remplaces: [], conflits: [], revenues: [] });
  });

  it('adds every received record, in package order, when nothing is stored', () => {
    const recues = [fiche('b', 1), fiche('a', 4)];
    const { ajoutes } = fusionnerPaquet([], recues, TABLE);
    expect(ajoutes).toHaveLength(2);
    expect(ajoutes[0]).toBe(recues[0]);
    expect(ajoutes[1]).toBe(recues[1]);
  });

  test.each([
    ['a higher version replaces the local record', 3, 2, 'remplaces'],
    ['a lower version is ignored', 2, 3, null],
    ['a version on one side only is ignored', 2, undefined, null],
    ['a version on the other side only is ignored', undefined, 2, null],
  ] as const)('%s', (_cas, versionRecue, versionLocale, liste) => {
    const recue = fiche('a', versionRecue, { poids_kg: 1 });
    const resultat = fusionnerPaquet([fiche('a', versionLocale)], [recue], TABLE);
    expect(resultat.ajoutes).toEqual([]);
    expect(resultat.conflits).toEqual([]);
    if (liste) expect(resultat[liste][0]).toBe(recue);
    else expect(resultat.remplaces).toEqual([]);
  });

  it('sees no conflict in records that differ only by their last write', () => {
    const locale = fiche('a', 2);
    const recue = { ...locale, modifie_le: '2026-12-09T10:00:00.000Z', op_uuid: 'autre' };
    expect(fusionnerPaquet([locale], [recue], TABLE)).toEqual({ ajoutes: [], remplaces: [], conflits: [], revenues: [] });
  });

  it('sees no conflict when one side lacks the stamps of the last write', () => {
    const { modifie_le: _m, op_uuid: _o, ...sansTampons } = fiche('a', 2);
    expect(fusionnerPaquet<Record<string, unknown>>([fiche('a', 2)], [{ ...sansTampons }], TABLE).conflits).toEqual([]);
  });

  it('reports a conflict with the stored and the received objects themselves', () => {
    const locale = fiche('a', 2);
    const recue = fiche('a', 2, { poids_kg: 130 });
    const { conflits } = fusionnerPaquet([locale], [recue], TABLE);
    expect(conflits).toHaveLength(1);
    expect(Object.keys(conflits[0])).toEqual(['table', 'id', 'local', 'distant', 'source']);
    expect(conflits[0].table).toBe(TABLE);
    expect(conflits[0].id).toBe('a');
    expect(conflits[0].local).toBe(locale);
    expect(conflits[0].distant).toBe(recue);
    expect(conflits[0].source).toBe('paquet');
  });

  // The dialog shows none of the envelope, nor the order of the keys: such a difference is no conflict.
  test.each([
    ['cree_le', { cree_le: '2026-11-30T08:00:00.000Z' }],
    ['est_exemple', { est_exemple: true }],
    ['est_formation', { est_formation: true }],
    ['historique', { historique: '0badc0de' }],
    ['a number given as text', { poids_kg: '120' }],
  ])('sees the same record when only %s differs', (_cle, changement) => {
    expect(fusionnerPaquet([fiche('a', 2)], [fiche('a', 2, changement)], TABLE).conflits).toEqual([]);
  });

  test.each([
    ['a field the other lacks', { note: 'x' }],
    ['an empty field the other lacks', { note: '' }],
  ])('counts %s as other content', (_cas, changement) => {
    expect(fusionnerPaquet([fiche('a', 2)], [fiche('a', 2, changement)], TABLE).conflits).toHaveLength(1);
  });

  it('sees the same record in the same fields in another order', () => {
    const locale = fiche('a', 2);
    const { poids_kg, ...reste } = locale;
    expect(fusionnerPaquet([locale], [{ poids_kg, ...reste }], TABLE).conflits).toEqual([]);
  });

  it('compares with the later of two local records sharing an id', () => {
    const ancienne = fiche('a', 5);
    const recente = fiche('a', 1);
    expect(fusionnerPaquet([ancienne, recente], [fiche('a', 2)], TABLE).remplaces).toHaveLength(1);
  });

  it('compares every received record with the local state before the merge', () => {
    const recues = [fiche('n', 1), fiche('n', 1, { poids_kg: 5 })];
    const resultat = fusionnerPaquet([], recues, TABLE);
    expect(resultat.ajoutes).toEqual(recues);
    expect(resultat.conflits).toEqual([]);
  });

  it('adds a record of an older program whose id was deleted here: without history the marker cannot tell', () => {
    const recue = fiche('supprimee', 3);
    const marqueurs = new Map([['supprimee', { table: TABLE, id: 'supprimee', deleted_at: '', deleted_by: '', historique: '0badc0de' }]]);
    const resultat = fusionnerPaquet([fiche('autre', 1)], [recue], TABLE, marqueurs);
    expect(resultat.ajoutes[0]).toBe(recue);
    expect(resultat.revenues).toEqual([]);
  });

  it('leaves the table name empty when none is given', () => {
    const [conflit] = fusionnerPaquet([fiche('a', 1)], [fiche('a', 1, { poids_kg: 2 })]).conflits;
    expect(conflit.table).toBe('');
  });
});

describe('effetMarqueurs', () => {
  const marqueur = (id: string | number, table = TABLE) => ({ table, id, deleted_at: '', deleted_by: '' });

  it('deletes a record once when two markers name it, and merges both', () => {
    const locales = new Map([['a', fiche('a', 1)]]);
    const effet = effetMarqueurs([marqueur('a'), marqueur('a')], (_table, id) => locales.get(id));
    expect(effet.supprimees).toEqual([{ table: TABLE, id: 'a' }]);
    expect(effet.aFusionner).toHaveLength(2);
  });

  it('names a numeric id by its text, and merges markers of records it does not hold', () => {
    const vues: string[] = [];
    const effet = effetMarqueurs([marqueur(5), marqueur('absente'), marqueur('')], (_table, id) => (vues.push(id), undefined));
    expect(vues).toEqual(['5', 'absente']);
    expect(effet).toEqual({ supprimees: [], aFusionner: [marqueur(5), marqueur('absente'), marqueur('')] });
  });
});
