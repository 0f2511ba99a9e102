import 'fake-indexeddb/auto';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { fichesAvecMarqueur } from '../essais/fichesAvecMarqueur';
import { verifierJournal } from '../journal/journal';
import { empreinteOperation } from '../modules/historique';
import { BaseLocale, baseLocale } from './base';
import {
  enregistrerFiche,
  enregistrerFicheDepuis,
  enregistrerFiches,
  estPlusRecente,
  releverVersion,
  supprimerFicheDepuis,
  supprimerFiches,
  supprimerFichesFormation,
  type VueFiche,
} from './fiches';
import { lireOperationsLan } from './operationsLan';
import { lireTombstones, MAX_TOMBSTONES } from './tombstones';
import { CLE_TOMBSTONES, type Tombstone } from './types';

const TABLE = 'parcelles_terres_vives';

beforeEach(async () => {
  await Promise.all(baseLocale.tables.map((table) => table.clear()));
});

function marqueur(id: string, deleted_at = '2026-01-01T00:00:00.000Z'): Tombstone {
  return { table: TABLE, id, deleted_at, deleted_by: 'awa' };
}

describe('enregistrerFiche', () => {
  test('une création donne la version 1, deux horodatages égaux et une entrée « CREATION »', async () => {
    const fiche = await enregistrerFiche(TABLE, { nom_parcelle: 'Bas-fond' }, 'awa');
    expect(fiche.id).toMatch(/^[0-9a-f-]{36}$/);
    expect(fiche.op_uuid).toMatch(/^[0-9a-f-]{36}$/);
    expect(fiche).toMatchObject({ version_enregistrement: 1, est_formation: false });
    expect(fiche.cree_le).toBe(fiche.modifie_le);
    expect(await baseLocale.tableFiches(TABLE).get(fiche.id)).toEqual(fiche);
    const [entree] = await baseLocale.journal.toArray();
    expect(entree).toMatchObject({
      utilisateur: 'awa',
      action: 'CREATION',
      cible: `${TABLE}:${fiche.id}`,
      details: 'version=1',
      hash_precedent: '0'.repeat(64),
      sequence: 1,
    });
  });

  test('une modification garde les champs absents et remplace les clés d’enveloppe données', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    try {
      vi.setSystemTime(new Date('2026-03-01T08:00:00.000Z'));
      const premiere = await enregistrerFiche(TABLE, { id: 'p1', nom_parcelle: 'Bas-fond', statut: 'Jachère améliorée' }, 'awa');
      vi.setSystemTime(new Date('2026-03-02T09:30:00.000Z'));
      const fiche = await enregistrerFiche(
        TABLE,
        {
          id: 'p1',
          statut: 'Préparation & piquetage',
          version_enregistrement: 40,
          cree_le: '1999-01-01T00:00:00.000Z',
          modifie_le: '1999-01-01T00:00:00.000Z',
          est_formation: true,
          est_exemple: true,
          observations: 'piste',
          historique: 'revendique',
        },
        'awa',
      );
      // Made from the stored version, whatever history the caller claims.
      expect(fiche.historique).toBe(empreinteOperation(premiere.op_uuid) + empreinteOperation(fiche.op_uuid));
      expect(fiche).toMatchObject({
        nom_parcelle: 'Bas-fond',
        statut: 'Préparation & piquetage',
        observations: 'piste',
        version_enregistrement: 2,
        cree_le: '2026-03-01T08:00:00.000Z',
        modifie_le: '2026-03-02T09:30:00.000Z',
        est_formation: false,
        est_exemple: true,
      });
      // Stored keys first, then the given record's new keys, then the envelope's.
      expect(Object.keys(fiche)).toEqual([
        'id',
        'nom_parcelle',
        'statut',
        'op_uuid',
        'version_enregistrement',
        'cree_le',
        'modifie_le',
        'est_formation',
        'historique',
        'est_exemple',
        'observations',
      ]);
      const actions = (await baseLocale.journal.orderBy('sequence').toArray()).map((e) => [e.action, e.details]);
      expect(actions).toEqual([
        ['CREATION', 'version=1'],
        ['MODIFICATION', 'version=2'],
      ]);
    } finally {
      vi.useRealTimers();
    }
  });

  test("l'op_uuid de l'état stocké rend la fiche telle quelle, sans entrée ni changement des marqueurs", async () => {
    const fiche = await enregistrerFiche(TABLE, { id: 'p1', op_uuid: 'op-a', nom_parcelle: 'A' }, 'awa');
    await baseLocale.meta.put({ cle: CLE_TOMBSTONES, valeur: [marqueur('p1')] });
    const repetee = await enregistrerFiche(TABLE, { id: 'p1', op_uuid: 'op-a', nom_parcelle: 'B' }, 'awa');
    expect(repetee).toEqual(fiche);
    expect(await baseLocale.journal.count()).toBe(1);
    expect(await lireTombstones()).toEqual([marqueur('p1')]);
  });

  test("l'op_uuid d'un état antérieur, ou aucun op_uuid, donne une nouvelle version", async () => {
    await enregistrerFiche(TABLE, { id: 'p1', op_uuid: 'op-a' }, 'awa');
    await enregistrerFiche(TABLE, { id: 'p1', op_uuid: 'op-b' }, 'awa');
    expect((await enregistrerFiche(TABLE, { id: 'p1', op_uuid: 'op-a' }, 'awa')).version_enregistrement).toBe(3);
    const sansOperation = await enregistrerFiche(TABLE, { id: 'p1' }, 'awa');
    expect(sansOperation.version_enregistrement).toBe(4);
    expect(sansOperation.op_uuid).not.toBe('op-a');
  });

  test.each([
    ['absent', {}],
    ['vide', { id: '' }],
    ['null', { id: null }],
  ])('un id %s devient un UUID neuf', async (_cas, donnee) => {
    const [a, b] = await Promise.all([enregistrerFiche(TABLE, donnee, 'awa'), enregistrerFiche(TABLE, donnee, 'awa')]);
    expect(a.id).not.toBe(b.id);
    expect(await baseLocale.tableFiches(TABLE).count()).toBe(2);
  });

  test("un id numérique est stocké en texte et désigne la même fiche que sa forme texte", async () => {
    const fiche = await enregistrerFiche(TABLE, { id: 5, op_uuid: 7 }, 'awa');
    expect(fiche.id).toBe('5');
    expect(fiche.op_uuid).toBe('7');
    expect((await enregistrerFiche(TABLE, { id: '5' }, 'awa')).version_enregistrement).toBe(2);
    expect(await baseLocale.tableFiches(TABLE).toCollection().primaryKeys()).toEqual(['5']);
  });

  test("en formation : version relevée, aucune entrée, marqueurs intacts ; l'écriture suivante hors formation remet le drapeau", async () => {
    await baseLocale.meta.put({ cle: CLE_TOMBSTONES, valeur: [marqueur('p1')] });
    const essai = await enregistrerFiche(TABLE, { id: 'p1' }, 'eleve', true);
    expect(essai).toMatchObject({ version_enregistrement: 1, est_formation: true });
    expect((await enregistrerFiche(TABLE, { id: 'p1' }, 'eleve', true)).version_enregistrement).toBe(2);
    expect(await baseLocale.journal.count()).toBe(0);
    expect(await lireTombstones()).toEqual([marqueur('p1')]);
    const reelle = await enregistrerFiche(TABLE, { id: 'p1' }, 'awa');
    expect(reelle).toMatchObject({ version_enregistrement: 3, est_formation: false });
    expect(await lireTombstones()).toEqual([]);
  });

  test('une écriture hors formation retire seulement le marqueur de sa fiche, et ne réécrit la liste que si besoin', async () => {
    const autres = [marqueur('p2'), { ...marqueur('p1'), table: 'recoltes_terres_vives' }];
    await baseLocale.meta.put({ cle: CLE_TOMBSTONES, valeur: [marqueur('p1'), ...autres] });
    await enregistrerFiche(TABLE, { id: 'p1' }, 'awa');
    expect(await lireTombstones()).toEqual(autres);

    const ecriture = vi.spyOn(baseLocale.meta, 'put');
    await enregistrerFiche(TABLE, { id: 'p3' }, 'awa');
    expect(ecriture).not.toHaveBeenCalled();
    ecriture.mockRestore();
  });

  test('après une suppression, le même id repart en version 1 avec « CREATION »', async () => {
    await enregistrerFiche(TABLE, { id: 'p1' }, 'awa');
    await enregistrerFiche(TABLE, { id: 'p1' }, 'awa');
    await supprimerFiches(TABLE, ['p1'], 'awa');
    const recree = await enregistrerFiche(TABLE, { id: 'p1' }, 'awa');
    expect(recree.version_enregistrement).toBe(1);
    expect((await baseLocale.journal.orderBy('sequence').last())?.action).toBe('CREATION');
    expect(await lireTombstones()).toEqual([]);
  });

  test.each(['comptes', 'journal', 'inconnue'])('la table « %s » est refusée avant toute lecture ou écriture', async (table) => {
    await expect(enregistrerFiche(table, { id: 'x' }, 'awa')).rejects.toThrow(`La table « ${table} » n'est pas une table de fiches.`);
    await expect(supprimerFiches(table, ['x'], 'awa')).rejects.toThrow(/n'est pas une table de fiches/);
    await expect(supprimerFichesFormation(table, ['x'])).rejects.toThrow(/n'est pas une table de fiches/);
    expect(await supprimerFiches(table, [], 'awa')).toBe(0);
    expect(await baseLocale.journal.count()).toBe(0);
  });

  test("une fiche posée par une autre connexion juste avant (import d'un paquet dans un autre onglet) : l'écriture repart de la fiche posée", async () => {
    await enregistrerFiche(TABLE, { id: 'p1', nom_parcelle: 'A' }, 'awa');
    const autreOnglet = new BaseLocale();
    const stockee = await autreOnglet.tableFiches(TABLE).get('p1');
    // Not awaited: its transaction is asked for first, the journalled write's comes after it.
    const importee = autreOnglet.tableFiches(TABLE).put({ ...stockee!, nom_parcelle: 'importée', version_enregistrement: 7 });
    try {
      const [fiche] = await Promise.all([enregistrerFiche(TABLE, { id: 'p1', statut: 'Jachère améliorée' }, 'awa'), importee]);
      expect(fiche).toMatchObject({ nom_parcelle: 'importée', statut: 'Jachère améliorée', version_enregistrement: 8 });
    } finally {
      autreOnglet.close();
    }
    expect((await baseLocale.journal.orderBy('sequence').last())?.details).toBe('version=8');
    expect(await verifierJournal()).toEqual({ intact: true, total: 2 });
  });

  test("l'échec d'une étape dans la transaction n'y laisse ni fiche, ni changement de marqueurs, ni entrée", async () => {
    await baseLocale.meta.put({ cle: CLE_TOMBSTONES, valeur: [marqueur('p1')] });
    const panne = () => {
      throw new Error('disque plein');
    };
    baseLocale.journal.hook('creating', panne);
    try {
      await expect(enregistrerFiche(TABLE, { id: 'p1' }, 'awa')).rejects.toThrow('disque plein');
      await expect(supprimerFiches(TABLE, ['p1'], 'awa')).rejects.toThrow('disque plein');
    } finally {
      baseLocale.journal.hook('creating').unsubscribe(panne);
    }
    expect(await baseLocale.tableFiches(TABLE).count()).toBe(0);
    expect(await lireTombstones()).toEqual([marqueur('p1')]);
    expect(await baseLocale.journal.count()).toBe(0);
  });
});

describe('enregistrerFicheDepuis', () => {
  afterEach(async () => {
    expect(await fichesAvecMarqueur()).toEqual([]);
  });

  // The stored record: version 2, written by the operation "o2".
  async function ficheStockee() {
    await enregistrerFiche(TABLE, { id: 'p1', nom_parcelle: 'Bas-fond', op_uuid: 'o1' }, 'proprietaire');
    await enregistrerFiche(TABLE, { id: 'p1', nom_parcelle: 'Bas-fond nord', op_uuid: 'o2' }, 'awa');
  }

  test.each<[string, VueFiche, boolean]>([
    ['la version stockée', { version: 2 }, true],
    ['une version plus haute', { version: 5 }, true],
    ['une version plus ancienne', { version: 1 }, false],
    // Raised since by the sharing cycle, its content and operation kept: the form's own record.
    ['une version plus ancienne de la même opération', { version: 1, operation: 'o2' }, true],
    ["une version plus ancienne d'une autre opération", { version: 1, operation: 'o1' }, false],
    // Named by its operation id, a version is told apart whatever its number says.
    ["le même numéro d'une autre opération", { version: 2, operation: 'o1' }, false],
    ["un numéro plus haut d'une autre opération", { version: 5, operation: 'o9' }, false],
    ['la version stockée, sans opération connue', { version: 2, operation: '' }, true],
    ["l'opération de la version stockée", { operation: 'o2' }, true],
    ["l'opération d'une version plus ancienne", { operation: 'o1' }, false],
    ['aucune fiche, quand il y en a une', { operation: null }, false],
  ])('vue sur %s : écrite %s', async (_cas, vue, ecrite) => {
    await ficheStockee();
    const journal = await baseLocale.journal.count();
    const issue = await enregistrerFicheDepuis(TABLE, { id: 'p1', surface_ha: 3 }, 'proprietaire', vue);
    const stockee = await baseLocale.tableFiches(TABLE).get('p1');
    expect(estPlusRecente(issue)).toBe(!ecrite);
    if (ecrite) {
      expect(issue).toEqual(stockee);
      expect(stockee).toMatchObject({ nom_parcelle: 'Bas-fond nord', surface_ha: 3, version_enregistrement: 3 });
      expect(await baseLocale.journal.count()).toBe(journal + 1);
    } else {
      // Nothing written: the stored record is handed back as it stands.
      expect(issue).toEqual({ plusRecente: stockee });
      expect(stockee).toMatchObject({ version_enregistrement: 2, op_uuid: 'o2' });
      expect(stockee).not.toHaveProperty('surface_ha');
      expect(await baseLocale.journal.count()).toBe(journal);
    }
  });

  test('une fiche écrite ne passe jamais pour un refus, même avec un champ « plusRecente »', async () => {
    const issue = await enregistrerFicheDepuis(TABLE, { id: 'n1', plusRecente: 'x' }, 'awa', { operation: null });
    expect(estPlusRecente(issue)).toBe(false);
  });

  test('une fiche absente est créée, quelle que soit la vue', async () => {
    for (const [id, vue] of [['n1', { version: 4 }], ['n2', { operation: null }], ['n3', { operation: 'o9' }]] as const) {
      expect(await enregistrerFicheDepuis(TABLE, { id }, 'awa', vue)).toMatchObject({ id, version_enregistrement: 1 });
    }
  });

  test("une écriture refusée laisse son opération libre ; une écriture déjà prise ne l'est pas une seconde fois", async () => {
    await ficheStockee();
    const refus = await enregistrerFicheDepuis(TABLE, { id: 'p1', op_uuid: 'w1' }, 'awa', { operation: 'o1' }, 'w1');
    expect(refus).toHaveProperty('plusRecente');
    expect(await lireOperationsLan()).toEqual([]);

    await enregistrerFicheDepuis(TABLE, { id: 'p1', op_uuid: 'w2', surface_ha: 3 }, 'awa', { operation: 'o2' }, 'w2');
    expect(await lireOperationsLan()).toEqual(['w2']);
    // Handed over again once the record has moved on: taken already, neither refused nor written again.
    await enregistrerFiche(TABLE, { id: 'p1', surface_ha: 4 }, 'proprietaire');
    const journal = await baseLocale.journal.count();
    const encore = await enregistrerFicheDepuis(TABLE, { id: 'p1', op_uuid: 'w2', surface_ha: 3 }, 'awa', { operation: 'o2' }, 'w2');
    expect(encore).toMatchObject({ surface_ha: 4, version_enregistrement: 4 });
    expect(await baseLocale.journal.count()).toBe(journal);
  });
});

describe('releverVersion', () => {
  test.each([
    ['une version égale à la stockée : un au-dessus', 2, 3],
    ['une version plus haute : un au-dessus', 5, 6],
    ['une version plus basse : la stockée reste', 1, 2],
  ])('%s ; contenu, opération et journal inchangés', async (_cas, version, attendue) => {
    await enregistrerFiche(TABLE, { id: 'p1', nom_parcelle: 'Bas-fond' }, 'proprietaire');
    const stockee = await enregistrerFiche(TABLE, { id: 'p1', nom_parcelle: 'Bas-fond nord', op_uuid: 'o2' }, 'proprietaire');
    await releverVersion(TABLE, 'p1', version);
    expect(await baseLocale.tableFiches(TABLE).get('p1')).toEqual({ ...stockee, version_enregistrement: attendue });
    expect(await baseLocale.journal.count()).toBe(2);
  });

  test('une fiche absente reste absente', async () => {
    await releverVersion(TABLE, 'p9', 3);
    expect(await baseLocale.tableFiches(TABLE).count()).toBe(0);
  });
});

describe('enregistrerFiches', () => {
  test('un lot : chaque fiche écrite comme une seule, une entrée chacune chaînée dans l’ordre du lot après la tête', async () => {
    await enregistrerFiche(TABLE, { id: 'p1', nom_parcelle: 'A' }, 'awa');
    await baseLocale.meta.put({ cle: CLE_TOMBSTONES, valeur: [marqueur('p2'), marqueur('p9')] });
    const ecrites = await enregistrerFiches(TABLE, [{ id: 'p1', statut: 'Jachère améliorée' }, { id: 'p2' }, { nom_parcelle: 'C' }], 'kofi');
    expect(ecrites.map((f) => [f.version_enregistrement, f.est_formation])).toEqual([[2, false], [1, false], [1, false]]);
    expect(ecrites[0]).toMatchObject({ nom_parcelle: 'A', statut: 'Jachère améliorée' });
    expect(ecrites[2].id).toMatch(/^[0-9a-f-]{36}$/);
    expect(new Set(ecrites.map((f) => f.modifie_le)).size).toBe(1);
    expect(await baseLocale.tableFiches(TABLE).bulkGet(ecrites.map((f) => f.id))).toEqual(ecrites);
    const entrees = await baseLocale.journal.orderBy('sequence').toArray();
    expect(entrees.slice(1).map((e) => [e.utilisateur, e.action, e.cible, e.details])).toEqual([
      ['kofi', 'MODIFICATION', `${TABLE}:p1`, 'version=2'],
      ['kofi', 'CREATION', `${TABLE}:p2`, 'version=1'],
      ['kofi', 'CREATION', `${TABLE}:${ecrites[2].id}`, 'version=1'],
    ]);
    expect(await verifierJournal()).toEqual({ intact: true, total: 4 });
    expect(await lireTombstones()).toEqual([marqueur('p9')]);
  });

  test('une fiche donnée deux fois part de sa première écriture ; un op_uuid déjà stocké ne change rien', async () => {
    await enregistrerFiche(TABLE, { id: 'p1', op_uuid: 'op-a' }, 'awa');
    const ecrites = await enregistrerFiches(
      TABLE,
      [{ id: 'p1', op_uuid: 'op-a', nom_parcelle: 'ignoré' }, { id: 'p2', nom_parcelle: 'B' }, { id: 'p2', statut: 'Récolte' }],
      'awa',
    );
    expect(ecrites.map((f) => f.version_enregistrement)).toEqual([1, 1, 2]);
    expect(ecrites[0]).not.toHaveProperty('nom_parcelle');
    expect(await baseLocale.tableFiches(TABLE).get('p2')).toMatchObject({ nom_parcelle: 'B', statut: 'Récolte', version_enregistrement: 2 });
    const details = (await baseLocale.journal.orderBy('sequence').toArray()).map((e) => `${e.action} ${e.details}`);
    expect(details).toEqual(['CREATION version=1', 'CREATION version=1', 'MODIFICATION version=2']);
  });

  test('en formation : aucune entrée, marqueurs intacts', async () => {
    await baseLocale.meta.put({ cle: CLE_TOMBSTONES, valeur: [marqueur('p1')] });
    const ecrites = await enregistrerFiches(TABLE, [{ id: 'p1' }, {}], 'eleve', true);
    expect(ecrites.every((f) => f.est_formation)).toBe(true);
    expect(await baseLocale.tableFiches(TABLE).count()).toBe(2);
    expect(await baseLocale.journal.count()).toBe(0);
    expect(await lireTombstones()).toEqual([marqueur('p1')]);
  });

  test('une fiche que le magasin ne peut pas écrire fait échouer tout le lot : ni fiche, ni entrée, ni marqueur retiré', async () => {
    await baseLocale.meta.put({ cle: CLE_TOMBSTONES, valeur: [marqueur('p1')] });
    // A function cannot be stored: the store fails on the second record, after the first was put.
    await expect(enregistrerFiches(TABLE, [{ id: 'p1' }, { id: 'p2', note: () => 1 }, { id: 'p3' }], 'awa')).rejects.toThrow();
    expect(await baseLocale.tableFiches(TABLE).count()).toBe(0);
    expect(await baseLocale.journal.count()).toBe(0);
    expect(await lireTombstones()).toEqual([marqueur('p1')]);
  });
});

describe('supprimerFiches', () => {
  test('supprime, marque chaque id (même sans fiche) et journalise le nombre donné', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    try {
      vi.setSystemTime(new Date('2026-04-01T10:00:00.000Z'));
      await enregistrerFiche(TABLE, { id: 'p1', op_uuid: 'op-1' }, 'awa');
      await enregistrerFiche(TABLE, { id: 'p1', op_uuid: 'op-2' }, 'awa');
      expect(await supprimerFiches(TABLE, ['p1', 'fantome'], 'kofi')).toBe(2);
    } finally {
      vi.useRealTimers();
    }
    expect(await baseLocale.tableFiches(TABLE).count()).toBe(0);
    // The marker of a record remembers the version it deleted; an id without record has nothing to remember.
    expect(await lireTombstones()).toEqual([
      { table: TABLE, id: 'p1', deleted_at: '2026-04-01T10:00:00.000Z', deleted_by: 'kofi', historique: empreinteOperation('op-1') + empreinteOperation('op-2') },
      { table: TABLE, id: 'fantome', deleted_at: '2026-04-01T10:00:00.000Z', deleted_by: 'kofi' },
    ]);
    expect(await baseLocale.journal.orderBy('sequence').last()).toMatchObject({
      utilisateur: 'kofi',
      action: 'SUPPRESSION_GROUPEE',
      cible: TABLE,
      details: 'nb=2',
    });
  });

  test('une fiche d’un programme plus ancien, sans historique, laisse un marqueur de sa seule version', async () => {
    await baseLocale.tableFiches(TABLE).put({ id: 'p1', op_uuid: 'op-ancien', version_enregistrement: 3 } as never);
    await supprimerFiches(TABLE, ['p1'], 'awa');
    expect((await lireTombstones())[0].historique).toBe(empreinteOperation('op-ancien'));
  });

  test('un id numérique supprime, marque et compte la même fiche que sa forme texte', async () => {
    await enregistrerFiche(TABLE, { id: '5' }, 'awa');
    expect(await supprimerFiches(TABLE, [5, '5'], 'awa')).toBe(1);
    expect(await baseLocale.tableFiches(TABLE).count()).toBe(0);
    expect((await lireTombstones()).map((m) => m.id)).toEqual(['5']);
    expect((await baseLocale.journal.orderBy('sequence').last())?.details).toBe('nb=1');
  });

  test('au-delà de 2 000 marqueurs le premier tombe ; un marqueur déjà stocké est mis à jour à sa place', async () => {
    const pleins = Array.from({ length: MAX_TOMBSTONES }, (_, i) => marqueur(`m${i}`));
    await baseLocale.meta.put({ cle: CLE_TOMBSTONES, valeur: pleins });
    await supprimerFiches(TABLE, ['m5'], 'kofi');
    let liste = await lireTombstones();
    expect(liste).toHaveLength(MAX_TOMBSTONES);
    expect(liste[5]).toMatchObject({ id: 'm5', deleted_by: 'kofi' });

    await supprimerFiches(TABLE, ['neuf'], 'kofi');
    liste = await lireTombstones();
    expect(liste).toHaveLength(MAX_TOMBSTONES);
    expect(liste[0].id).toBe('m1');
    expect(liste[4].id).toBe('m5');
    expect(liste.at(-1)?.id).toBe('neuf');
    expect(await verifierJournal()).toEqual({ intact: true, total: 2 });
  });
});

describe('supprimerFichesFormation', () => {
  afterEach(async () => {
    expect(await fichesAvecMarqueur()).toEqual([]);
  });

  test('supprime les seules fiches de formation parmi les ids, sans marqueur ni entrée, et en donne le nombre', async () => {
    const reelle = await enregistrerFiche(TABLE, { id: 'r1' }, 'awa');
    await enregistrerFiches(TABLE, [{ id: 'f1' }, { id: 'f2' }], 'eleve', true);
    await baseLocale.meta.put({ cle: CLE_TOMBSTONES, valeur: [marqueur('p0')] });
    expect(await supprimerFichesFormation(TABLE, ['f1', 'r1', 'absente', 'f2', 'f1'])).toBe(2);
    expect(await baseLocale.tableFiches(TABLE).toArray()).toEqual([reelle]);
    expect(await lireTombstones()).toEqual([marqueur('p0')]);
    expect(await baseLocale.journal.count()).toBe(1);
  });

  test('un magasin qui échoue ne supprime rien', async () => {
    await enregistrerFiches(TABLE, [{ id: 'f1' }, { id: 'f2' }], 'eleve', true);
    const panne = () => {
      throw new Error('disque plein');
    };
    baseLocale.tableFiches(TABLE).hook('deleting', panne);
    try {
      await expect(supprimerFichesFormation(TABLE, ['f1', 'f2'])).rejects.toThrow('disque plein');
    } finally {
      baseLocale.tableFiches(TABLE).hook('deleting').unsubscribe(panne);
    }
    expect(await baseLocale.tableFiches(TABLE).count()).toBe(2);
  });
});

describe('supprimerFicheDepuis', () => {
  afterEach(async () => {
    expect(await fichesAvecMarqueur()).toEqual([]);
  });

  // The stored record: version 2, written by the operation "o2".
  async function ficheStockee() {
    await enregistrerFiche(TABLE, { id: 'p1', nom_parcelle: 'Bas-fond', op_uuid: 'o1' }, 'proprietaire');
    return enregistrerFiche(TABLE, { id: 'p1', nom_parcelle: 'Bas-fond nord', op_uuid: 'o2' }, 'awa');
  }

  test.each<[string, VueFiche, boolean]>([
    ["l'opération de la version stockée", { operation: 'o2' }, true],
    ["l'opération d'une version plus ancienne", { operation: 'o1' }, false],
    ['aucune fiche, quand il y en a une', { operation: null }, false],
    ['la version stockée', { version: 2 }, true],
    ['une version plus ancienne', { version: 1 }, false],
    ['une version plus ancienne de la même opération', { version: 1, operation: 'o2' }, true],
    ["le même numéro d'une autre opération", { version: 2, operation: 'o1' }, false],
  ])('vue sur %s : supprimée %s', async (_cas, vue, supprimee) => {
    const stockee = await ficheStockee();
    const issue = await supprimerFicheDepuis(TABLE, 'p1', 'moussa', vue, 'd1');
    const entrees = (await baseLocale.journal.orderBy('sequence').toArray()).slice(2).map((e) => [e.utilisateur, e.action, e.cible, e.details]);
    if (supprimee) {
      expect(issue).toBe(1);
      expect(await baseLocale.tableFiches(TABLE).get('p1')).toBeUndefined();
      expect(await lireTombstones()).toMatchObject([{ table: TABLE, id: 'p1', deleted_by: 'moussa' }]);
      expect(entrees).toEqual([['moussa', 'SUPPRESSION_GROUPEE', TABLE, 'nb=1']]);
      expect(await lireOperationsLan()).toEqual(['d1']);
    } else {
      // Nothing deleted: the stored record is handed back as it stands, the operation id stays free.
      expect(issue).toEqual({ plusRecente: stockee });
      expect(estPlusRecente(issue)).toBe(true);
      expect(await baseLocale.tableFiches(TABLE).get('p1')).toEqual(stockee);
      expect(await lireTombstones()).toEqual([]);
      expect(entrees).toEqual([]);
      expect(await lireOperationsLan()).toEqual([]);
    }
  });

  test('une fiche déjà absente est marquée et journalisée, quelle que soit la vue', async () => {
    for (const [id, vue] of [['n1', { operation: null }], ['n2', { operation: 'o9' }]] as const) {
      expect(await supprimerFicheDepuis(TABLE, id, 'moussa', vue)).toBe(1);
    }
    expect((await lireTombstones()).map((m) => m.id)).toEqual(['n1', 'n2']);
    expect(await verifierJournal()).toEqual({ intact: true, total: 2 });
  });

  test('une suppression déjà prise ne l’est pas une seconde fois, même sur une fiche recréée depuis', async () => {
    await ficheStockee();
    await supprimerFicheDepuis(TABLE, 'p1', 'moussa', { operation: 'o2' }, 'd1');
    const recreee = await enregistrerFiche(TABLE, { id: 'p1', nom_parcelle: 'Bas-fond replanté' }, 'proprietaire');
    const journal = await baseLocale.journal.count();
    expect(await supprimerFicheDepuis(TABLE, 'p1', 'moussa', { operation: 'o2' }, 'd1')).toBe(0);
    expect(await baseLocale.tableFiches(TABLE).get('p1')).toEqual(recreee);
    expect(await baseLocale.journal.count()).toBe(journal);
  });
});
