import 'fake-indexeddb/auto';
import { createHash } from 'node:crypto';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { BaseLocale, baseLocale } from '../store/base';
import { HASH_ORIGINE, type EntreeJournal } from './entree';
import { empreinteSha256, journaliser, verifierJournal } from './journal';
import { lireEntreesJournal, lireEntreesRecentes } from './lectureJournal';

beforeEach(async () => {
  await Promise.all(baseLocale.tables.map((table) => table.clear()));
});

afterEach(() => {
  vi.useRealTimers();
});

async function ecrireEntrees(nombre: number): Promise<EntreeJournal[]> {
  const entrees = [];
  for (let i = 0; i < nombre; i++) entrees.push(await journaliser('awa', 'MAJ_PARAMETRES', 'structure', `Ferme ${i}`));
  return entrees;
}

test('un journal vide est intact ; la première entrée chaîne sur 64 zéros', async () => {
  expect(await verifierJournal()).toEqual({ intact: true, total: 0 });
  const premiere = await journaliser('awa', 'INITIALISATION', 'appareil_maitre', 'Ferme');
  expect(premiere.hash_precedent).toBe(HASH_ORIGINE);
  expect(Object.keys(premiere)).toEqual([
    'id',
    'horodatage',
    'utilisateur',
    'action',
    'cible',
    'details',
    'hash_precedent',
    'hash_courant',
    'sequence',
  ]);
  expect(await verifierJournal()).toEqual({ intact: true, total: 1 });
});

test('le hachage couvre les six valeurs jointes par « | », sans échappement', async () => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date('2026-05-01T12:00:00.000Z'));
  const entree = await journaliser('a|b', 'ACTION', 'c|d', 'e');
  const texte = `${HASH_ORIGINE}|2026-05-01T12:00:00.000Z|a|b|ACTION|c|d|e`;
  expect(entree.hash_courant).toBe(createHash('sha256').update(texte, 'utf8').digest('hex'));
  expect(await empreinteSha256('é')).toBe(createHash('sha256').update('é', 'utf8').digest('hex'));
});

describe('détection des altérations', () => {
  test.each<[keyof EntreeJournal, string]>([
    ['hash_precedent', 'f'.repeat(64)],
    ['hash_courant', 'e'.repeat(64)],
    ['horodatage', '2020-01-01T00:00:00.000Z'],
    ['utilisateur', 'intrus'],
    ['action', 'SUPPRESSION_GROUPEE'],
    ['cible', 'autre'],
    ['details', 'Ferme modifiée'],
  ])('changer « %s » de la troisième entrée arrête la vérification à la position 2', async (champ, valeur) => {
    const entrees = await ecrireEntrees(5);
    await baseLocale.journal.update(entrees[2].id, { [champ]: valeur });
    expect(await verifierJournal()).toEqual({ intact: false, total: 5, anomalieIndex: 2 });
  });

  test("déplacer une entrée dans l'ordre de la chaîne est vu là où elle manque", async () => {
    const entrees = await ecrireEntrees(4);
    await baseLocale.journal.update(entrees[1].id, { sequence: 99 });
    expect(await verifierJournal()).toEqual({ intact: false, total: 4, anomalieIndex: 1 });
  });

  test("retirer une entrée du milieu arrête à la place qu'occupe la suivante ; retirer la dernière laisse une chaîne intacte", async () => {
    const entrees = await ecrireEntrees(5);
    await baseLocale.journal.delete(entrees[4].id);
    expect(await verifierJournal()).toEqual({ intact: true, total: 4 });
    await baseLocale.journal.delete(entrees[1].id);
    expect(await verifierJournal()).toEqual({ intact: false, total: 3, anomalieIndex: 1 });
  });

  test("une entrée insérée sans place dans la chaîne est vue en fin de chaîne", async () => {
    const entrees = await ecrireEntrees(3);
    const { sequence: _sequence, ...sansPlace } = entrees[2];
    await baseLocale.journal.add({ ...sansPlace, id: 'insere' } as EntreeJournal);
    expect(await verifierJournal()).toEqual({ intact: false, total: 4, anomalieIndex: 3 });
  });
});

describe('ordre de la chaîne', () => {
  test('des entrées écrites dans la même milliseconde, une à une ou ensemble, chaînent sans fausse anomalie', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-05-01T12:00:00.000Z'));
    await ecrireEntrees(15);
    await Promise.all(Array.from({ length: 15 }, (_, i) => journaliser('kofi', 'AJOUT_COLLABORATEUR', `c${i}`, 'lecteur')));
    expect(await verifierJournal()).toEqual({ intact: true, total: 30 });
    const sequences = (await baseLocale.journal.orderBy('sequence').toArray()).map((e) => e.sequence);
    expect(sequences).toEqual(Array.from({ length: 30 }, (_, i) => i + 1));
  });

  test("une horloge retardée n'est pas prise pour une altération", async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-05-01T12:00:00.000Z'));
    await ecrireEntrees(2);
    vi.setSystemTime(new Date('2026-05-01T11:00:00.000Z'));
    const retardee = await journaliser('awa', 'MAJ_PARAMETRES', 'structure', 'Ferme');
    expect(retardee.sequence).toBe(3);
    expect(await verifierJournal()).toEqual({ intact: true, total: 3 });
  });

  test('les plus récentes de 200 entrées, la plus récente en tête ; la lecture entière, la plus ancienne en tête', async () => {
    for (let i = 0; i < 200; i++) await journaliser('awa', 'CREATION', 'parcelles', `n=${i}`);
    const entrees = await lireEntreesRecentes(80);
    expect(entrees).toHaveLength(80);
    expect([entrees[0].details, entrees[79].details]).toEqual(['n=199', 'n=120']);
    expect((await lireEntreesJournal()).map((e) => e.sequence)).toEqual(Array.from({ length: 200 }, (_, i) => i + 1));
    expect(await verifierJournal()).toEqual({ intact: true, total: 200 });
  }, 30_000);

  test("la lecture suit l'ordre de la chaîne, pas l'horloge, quand l'horloge a reculé", async () => {
    await journaliser('awa', 'A', 'x', '1');
    const seconde = await journaliser('awa', 'B', 'x', '2');
    await baseLocale.journal.update(seconde.id, { horodatage: '2000-01-01T00:00:00.000Z' });
    expect((await lireEntreesRecentes(10)).map((e) => e.action)).toEqual(['B', 'A']);
  });
});

test("un autre onglet qui écrit au même moment : les deux entrées chaînent l'une après l'autre", async () => {
  await journaliser('awa', 'INITIALISATION', 'appareil_maitre', 'Ferme');
  // Another tab holds its own connection and chains on the head it reads in its own transaction.
  const autreOnglet = new BaseLocale();
  const ecritureAutreOnglet = autreOnglet.transaction('rw', autreOnglet.journal, async () => {
    const tete = (await autreOnglet.journal.orderBy('sequence').last())!;
    const chaine = {
      id: 'autre-onglet',
      horodatage: '2026-05-01T12:00:00.000Z',
      utilisateur: 'awa',
      action: 'ARRET_WIFI_LOCAL',
      cible: 'serveur_lan',
      details: 'arrete',
      hash_precedent: tete.hash_courant,
    };
    const texte = `${chaine.hash_precedent}|${chaine.horodatage}|awa|ARRET_WIFI_LOCAL|serveur_lan|arrete`;
    await autreOnglet.journal.add({ ...chaine, hash_courant: createHash('sha256').update(texte).digest('hex'), sequence: tete.sequence + 1 });
  });
  try {
    const [entree] = await Promise.all([journaliser('kofi', 'MAJ_PARAMETRES', 'structure', 'Ferme'), ecritureAutreOnglet]);
    expect([2, 3]).toContain(entree.sequence);
  } finally {
    autreOnglet.close();
  }
  expect(await verifierJournal()).toEqual({ intact: true, total: 3 });
  const sequences = (await baseLocale.journal.orderBy('sequence').toArray()).map((e) => e.sequence);
  expect(sequences).toEqual([1, 2, 3]);
});

test("journaliser ne s'ouvre pas dans une transaction en cours, qui serait validée trop tôt", async () => {
  await expect(
    baseLocale.transaction('rw', baseLocale.journal, () => journaliser('awa', 'X', 'y', 'z')),
  ).rejects.toThrow("Une écriture journalisée ne peut pas s'ouvrir dans une transaction en cours.");
  expect(await baseLocale.journal.count()).toBe(0);
});
