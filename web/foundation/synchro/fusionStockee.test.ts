import 'fake-indexeddb/auto';
import { afterEach, beforeEach, describe, expect, it, test } from 'vitest';
import { lireEntreesJournal } from '../journal/lectureJournal';
import { estampilleStore } from '../modules/enveloppe';
import { modulesMetier } from '../modules/catalogue';
import type { FicheModule } from '../modules/types';
import { uuidAleatoire } from '../secrets/crypto';
import { baseLocale } from '../store/base';
import { enregistrerFiche, releverVersion, supprimerFicheDepuis, supprimerFiches } from '../store/fiches';
import { lireFiche, lireFichesTable, placerFiches } from '../store/fichesBrutes';
import { ecrireListeTombstones, lireTombstones, marqueurSuppression, type TombstoneRecu } from '../store/tombstones';
import { CLE_TOMBSTONES, type Tombstone } from '../store/types';
import { viderBase } from '../essais/viderBase';
import { deuxPostes, paquetDuMagasin, recevoirPaquet } from '../essais/deuxPostes';
import { fichesAvecMarqueur } from '../essais/fichesAvecMarqueur';
import { changerConflitsEnAttente, lireConflitsEnAttente } from './conflitsEnAttente';
import { ecrireFicheResolue, fusionnerPaquetStocke, lireTablesEtTombstones, type BilanFusion } from './fusionStockee';

const [PARCELLES, TRAVAUX, , RECOLTES] = modulesMetier.map((module) => module.table);

const fiche = (id: string, version = 1, champs: Record<string, unknown> = {}) =>
  ({ id, op_uuid: `op-${id}-${version}`, version_enregistrement: version, cree_le: 'a', modifie_le: 'a', est_exemple: false, est_formation: false, ...champs }) as FicheModule;

const marqueur = (table: string, id: string, deleted_by = 'awa'): Tombstone => ({ table, id, deleted_at: '2026-01-01T00:00:00.000Z', deleted_by });

const acte = { utilisateur: 'koffi', action: 'CONFLIT_RESOLU_LOCAL', cible: `${PARCELLES}:p1`, details: 'version=4' };

const seulesTables = (tables: [string, FicheModule[]][]) => fusionnerPaquetStocke(new Map(tables), [], 'awa');

beforeEach(viderBase);
afterEach(async () => {
  expect(await fichesAvecMarqueur()).toEqual([]);
});

describe('la fusion d’un paquet dans le magasin', () => {
  it('compte ajouts, remplacements et conflits sur toutes les tables', async () => {
    await placerFiches(PARCELLES, [fiche('p1', 1), fiche('p2', 2)]);
    const bilan = await seulesTables([[PARCELLES, [fiche('p1', 2), fiche('p2', 2, { nom: 'autre' })]], [TRAVAUX, [fiche('t1')]]]);
    expect(bilan).toMatchObject({ ajoutes: 1, misAJour: 1, supprimes: 0, revenues: 0, conflits: [{ table: PARCELLES, id: 'p2' }] });
    expect((await lireTablesEtTombstones()).tables).toMatchObject({ [PARCELLES]: [fiche('p1', 2), fiche('p2', 2)], [TRAVAUX]: [fiche('t1')] });
  });

  it('une écriture refusée dans une table n’en laisse aucune à moitié importée, ni suppression ni marqueur', async () => {
    await placerFiches(RECOLTES, [fiche('r1')]);
    const illisible = fiche('t1', 1, { rappel: () => undefined });
    const paquet = new Map([[PARCELLES, [fiche('p1')]], [TRAVAUX, [illisible]]]);
    await expect(fusionnerPaquetStocke(paquet, [marqueur(RECOLTES, 'r1')], 'awa')).rejects.toThrow();
    expect(await lireFichesTable(PARCELLES)).toEqual([]);
    expect(await lireFichesTable(RECOLTES)).toEqual([fiche('r1')]);
    expect(await lireTombstones()).toEqual([]);
    expect(await lireEntreesJournal()).toEqual([]);
  });

  it('sans historique, des fiches qui ne diffèrent que par l’enveloppe ou l’ordre des clés sont la même fiche', async () => {
    const locale = fiche('p1', 2, { nom: 'Bas-fond', surface: 5 });
    await placerFiches(PARCELLES, [locale]);
    const { nom: _n, surface: _s, ...enveloppe } = locale;
    const recue = { surface: '5', ...enveloppe, nom: 'Bas-fond', cree_le: 'b', est_exemple: true, est_formation: true, op_uuid: 'x' } as FicheModule;
    expect(await seulesTables([[PARCELLES, [recue]]])).toMatchObject({ ajoutes: 0, misAJour: 0, conflits: [] });
    expect(await lireFiche(PARCELLES, 'p1')).toEqual(locale);
  });
});

describe('les suppressions d’un paquet', () => {
  it('suppriment les fiches nommées, fusionnent tous les marqueurs et journalisent le nombre supprimé', async () => {
    await enregistrerFiche(PARCELLES, { id: 'p1' }, 'awa');
    await enregistrerFiche(RECOLTES, { id: '9' }, 'awa');
    await enregistrerFiche(PARCELLES, { id: 'ex', est_exemple: true }, 'awa', true);
    const recus: TombstoneRecu[] = [
      marqueur(PARCELLES, 'p1', 'kofi'),
      { ...marqueur(RECOLTES, '9'), id: 9 },
      marqueur(PARCELLES, 'ex'),
      marqueur(PARCELLES, 'absent'),
      marqueur(PARCELLES, ''),
      marqueur('comptes', 'x'),
    ];
    expect((await fusionnerPaquetStocke(new Map(), recus, 'kofi')).supprimes).toBe(3);
    expect(await baseLocale.tableFiches(PARCELLES).count()).toBe(0);
    expect(await baseLocale.tableFiches(RECOLTES).count()).toBe(0);
    expect(await lireTombstones()).toHaveLength(6);
    expect(await baseLocale.journal.orderBy('sequence').last()).toMatchObject({
      utilisateur: 'kofi',
      action: 'SYNC_TOMBSTONES',
      cible: 'sync_locale',
      details: 'nb=3',
    });
  });

  it('des marqueurs qui ne nomment aucune table de fiches ne suppriment rien et n’écrivent pas d’entrée, mais sont fusionnés', async () => {
    const recus = [marqueur('comptes', 'x'), marqueur('journal', 'y')];
    expect((await fusionnerPaquetStocke(new Map(), recus, 'kofi')).supprimes).toBe(0);
    expect(await baseLocale.journal.count()).toBe(0);
    expect(await lireTombstones()).toEqual(recus);
  });

  it('un paquet sans marqueur n’écrit pas la liste', async () => {
    await fusionnerPaquetStocke(new Map([[PARCELLES, [fiche('p1')]]]), [], 'kofi');
    expect(await baseLocale.meta.count()).toBe(0);
  });

  it('des imports simultanés ne perdent aucun marqueur', async () => {
    await Promise.all(Array.from({ length: 20 }, (_, i) => fusionnerPaquetStocke(new Map(), [marqueur(PARCELLES, `m${i}`)], 'awa')));
    expect(await lireTombstones()).toHaveLength(20);
  });
});

describe('les marqueurs des fiches placées par un paquet', () => {
  const autre = marqueur(PARCELLES, 'p9');

  // Each case stores the marker of p1 (and another one), then imports the package; p1 is placed.
  test.each<[string, FicheModule[], Tombstone[], Partial<BilanFusion>]>([
    ['ajoutée à côté d’un marqueur sans historique (d’un programme plus ancien)', [], [], { ajoutes: 1 }],
    ['ajoutée avec un marqueur sans historique venu dans le même paquet', [], [marqueur(PARCELLES, 'p1', 'kofi')], { ajoutes: 1 }],
    ['remplaçant une fiche laissée à côté de son marqueur par une version antérieure', [fiche('p1', 1)], [], { misAJour: 1 }],
  ])('%s : son marqueur part, les autres restent', async (_cas, locales, recus, bilan) => {
    await placerFiches(PARCELLES, locales);
    await baseLocale.meta.put({ cle: CLE_TOMBSTONES, valeur: [marqueur(PARCELLES, 'p1'), autre] });
    expect(await fusionnerPaquetStocke(new Map([[PARCELLES, [fiche('p1', 2)]]]), recus, 'awa')).toMatchObject(bilan);
    expect(await lireFiche(PARCELLES, 'p1')).toEqual(fiche('p1', 2));
    expect(await lireTombstones()).toEqual([autre]);
  });
});

// One record shared by two computers: "here" is this store, written through its own
// writes; "there" is the other computer, whose versions the same stamp makes. Each
// case ends with the package(s) imported here, in order; the last import's counts and
// the record left here are checked.
describe('les cas de fusion d’une fiche partagée', () => {
  const MAINTENANT = '2026-12-14T10:00:00.000Z';
  const ID = 'f1';
  type Paquet = { fiches: FicheModule[]; marqueurs?: Tombstone[] };
  const labas = (depuis: FicheModule, nom: string) => estampilleStore({ nom }, { id: ID, operation: uuidAleatoire() }, depuis, MAINTENANT, false);
  const ici = (nom: string) => enregistrerFiche(PARCELLES, { id: ID, nom }, 'awa');
  const supprimerIci = () => supprimerFiches(PARCELLES, [ID], 'awa');
  const recevoir = ({ fiches, marqueurs = [] }: Paquet) => fusionnerPaquetStocke(new Map([[PARCELLES, fiches]]), marqueurs, 'awa');
  const suppressionLabas = (version: FicheModule): Paquet => ({ fiches: [], marqueurs: [marqueurSuppression(PARCELLES, ID, MAINTENANT, 'kofi', version)] });
  const sansHistorique = (version: FicheModule) => {
    const { historique: _h, ...reste } = version as FicheModule & { historique?: unknown };
    return reste as FicheModule;
  };

  type Attendu = { nom: string | null } & Omit<BilanFusion, 'conflits'> & { conflits: number };
  const rien = { ajoutes: 0, misAJour: 0, supprimes: 0, revenues: 0, conflits: 0 };

  test.each<[string, (copie: FicheModule) => Promise<Paquet[]>, Attendu]>([
    ['seul l’autre côté a modifié : remplacée', async (copie) => [{ fiches: [labas(copie, 'B')] }], { nom: 'B', ...rien, misAJour: 1 }],
    ['seul ce côté a modifié : ignorée', async (copie) => (await ici('A'), [{ fiches: [copie] }]), { nom: 'A', ...rien }],
    ['modifiée des deux côtés, autant de versions : conflit', async (copie) => (await ici('A'), [{ fiches: [labas(copie, 'B')] }]), { nom: 'A', ...rien, conflits: 1 }],
    [
      'modifiée des deux côtés, plus de versions là-bas : conflit, pas de remplacement',
      async (copie) => (await ici('A'), [{ fiches: [labas(labas(copie, 'B1'), 'B2')] }]),
      { nom: 'A', ...rien, conflits: 1 },
    ],
    [
      'modifiée des deux côtés, plus de versions ici : conflit',
      async (copie) => (await ici('A1'), await ici('A2'), [{ fiches: [labas(copie, 'B')] }]),
      { nom: 'A2', ...rien, conflits: 1 },
    ],
    ['la même modification des deux côtés : ni conflit ni écriture', async (copie) => (await ici('X'), [{ fiches: [labas(copie, 'X')] }]), { nom: 'X', ...rien }],
    ['supprimée là-bas telle qu’ici : supprimée', async (copie) => [suppressionLabas(copie)], { nom: null, ...rien, supprimes: 1 }],
    ['supprimée là-bas plus ancienne que la version d’ici : la modification reste', async (copie) => (await ici('A'), [suppressionLabas(copie)]), { nom: 'A', ...rien }],
    ['supprimée ici, le paquet porte la copie supprimée : reste supprimée', async (copie) => (await supprimerIci(), [{ fiches: [copie] }]), { nom: null, ...rien }],
    [
      'supprimée ici, le paquet porte une copie plus ancienne : reste supprimée',
      async (copie) => (await ici('A'), await supprimerIci(), [{ fiches: [copie] }]),
      { nom: null, ...rien },
    ],
    [
      'supprimée ici, le paquet porte une modification postérieure : revient',
      async (copie) => (await supprimerIci(), [{ fiches: [labas(copie, 'B')] }]),
      { nom: 'B', ...rien, ajoutes: 1, revenues: 1 },
    ],
    [
      'un paquet plus ancien après un plus récent : ignoré',
      async (copie) => {
        const b1 = labas(copie, 'B1');
        return [{ fiches: [labas(b1, 'B2')] }, { fiches: [b1] }];
      },
      { nom: 'B2', ...rien },
    ],
    [
      'un paquet plus ancien après la suppression qui l’a suivi : reste supprimée',
      async (copie) => {
        const b = labas(copie, 'B');
        return [{ fiches: [b] }, suppressionLabas(b), { fiches: [b] }];
      },
      { nom: null, ...rien },
    ],
    [
      'le même paquet deux fois : rien la seconde',
      async (copie) => {
        const paquet = { fiches: [labas(copie, 'B')] };
        return [paquet, paquet];
      },
      { nom: 'B', ...rien },
    ],
    [
      'un paquet d’un programme plus ancien : les numéros de version décident, comme avant',
      async (copie) => (await ici('A'), [{ fiches: [sansHistorique(labas(labas(copie, 'B1'), 'B2'))] }]),
      { nom: 'B2', ...rien, misAJour: 1 },
    ],
    [
      'un marqueur d’un programme plus ancien supprime la fiche modifiée, comme avant',
      async () => (await ici('A'), [{ fiches: [], marqueurs: [marqueur(PARCELLES, ID)] }]),
      { nom: null, ...rien, supprimes: 1 },
    ],
  ])('%s', async (_cas, scenario, { nom, conflits, ...bilan }) => {
    const copie = await enregistrerFiche(PARCELLES, { id: ID, nom: 'commun' }, 'awa');
    const paquets = await scenario(copie);
    let dernier: BilanFusion | undefined;
    for (const paquet of paquets) dernier = await recevoir(paquet);
    const { conflits: obtenus, ...compte } = dernier!;
    expect({ ...compte, conflits: obtenus.length }).toEqual({ ...bilan, conflits });
    expect((await lireFiche(PARCELLES, ID))?.nom ?? null).toBe(nom);
    // A record here has no marker; a record gone has one.
    expect((await lireTombstones()).some((m) => m.id === ID)).toBe(nom === null);
  });

  // Two markers of the record meet here, by a package or a second delete; the scenario
  // gives the versions either covered. A package holding any of them brings nothing back.
  test.each<[string, (copie: FicheModule) => Promise<FicheModule[]>]>([
    [
      'un plus étroit après un plus large',
      async (copie) => {
        const a = await ici('A');
        await supprimerIci();
        await recevoir(suppressionLabas(copie));
        return [copie, a];
      },
    ],
    [
      'un plus large après un plus étroit',
      async (copie) => {
        await supprimerIci();
        const b = labas(copie, 'B');
        await recevoir(suppressionLabas(b));
        return [copie, b];
      },
    ],
    [
      'une seconde suppression d’une fiche déjà partie (celle d’un téléphone, arrivée après)',
      async (copie) => {
        const a = await ici('A');
        await supprimerIci();
        await supprimerFicheDepuis(PARCELLES, ID, 'moussa', { operation: a.op_uuid });
        return [copie, a];
      },
    ],
    [
      'un marqueur sans historique, d’un programme plus ancien, après',
      async (copie) => {
        const a = await ici('A');
        await supprimerIci();
        await recevoir({ fiches: [], marqueurs: [marqueur(PARCELLES, ID, 'kofi')] });
        return [copie, a];
      },
    ],
    [
      'un marqueur après un marqueur sans historique, d’un programme plus ancien',
      async (copie) => {
        await supprimerIci();
        await baseLocale.meta.put({ cle: CLE_TOMBSTONES, valeur: [marqueur(PARCELLES, ID)] });
        const b = labas(copie, 'B');
        await recevoir(suppressionLabas(b));
        return [copie, b];
      },
    ],
  ])('des marqueurs qui se rencontrent : %s ; aucune version couverte ne revient', async (_cas, scenario) => {
    const copie = await enregistrerFiche(PARCELLES, { id: ID, nom: 'commun' }, 'awa');
    const couvertes = await scenario(copie);
    for (const version of couvertes) {
      expect(await recevoir({ fiches: [version] })).toMatchObject({ ajoutes: 0, misAJour: 0, revenues: 0, conflits: [] });
    }
    expect(await lireFiche(PARCELLES, ID)).toBeUndefined();
    expect((await lireTombstones()).map((m) => m.id)).toEqual([ID]);
  });
});

describe('le numéro d’une fiche remplacée', () => {
  const ID = 'f1';
  const labas = (depuis: FicheModule) => estampilleStore({ nom: 'B' }, { id: ID, operation: uuidAleatoire() }, depuis, '2026-12-14T10:00:00.000Z', false);

  // `relevee`: the local number raised to it since the copy the other side edited (same operation id).
  test.each<[string, number | null, number, number]>([
    ['relevée ici à 4, la modification reçue en version 2 : au-dessus de la version d’ici', 4, 1, 5],
    ['relevée ici à 2, la modification reçue en version 2 : au-dessus de la version d’ici', 2, 1, 3],
    ['la modification reçue plus haut que la version d’ici : son numéro', null, 3, 4],
  ])('%s', async (_cas, relevee, modifications, attendue) => {
    const copie = await enregistrerFiche(PARCELLES, { id: ID, nom: 'commun' }, 'awa');
    if (relevee !== null) await releverVersion(PARCELLES, ID, relevee - 1);
    let recue = copie;
    for (let i = 0; i < modifications; i += 1) recue = labas(recue);
    expect(await seulesTables([[PARCELLES, [recue]]])).toMatchObject({ misAJour: 1, conflits: [] });
    // Only the number changes: the rest is written as received.
    expect(await lireFiche(PARCELLES, ID)).toEqual({ ...recue, version_enregistrement: attendue });
  });

  it('une fiche d’un programme plus ancien remplace par son numéro plus haut, écrit tel quel', async () => {
    await placerFiches(PARCELLES, [fiche(ID, 2)]);
    await seulesTables([[PARCELLES, [fiche(ID, 5, { nom: 'B' })]]]);
    expect(await lireFiche(PARCELLES, ID)).toEqual(fiche(ID, 5, { nom: 'B' }));
  });
});

describe('deux suppressions d’une fiche, sur deux ordinateurs', () => {
  // A deletes the version both held; B edits it `editions` times, then deletes it. Once
  // A has taken B's marker, a package B made before its edits still holds the version
  // deleted on A: it must stay deleted there.
  test.each([15, 16])('après %i modifications là-bas, un ancien paquet ne ramène pas la version supprimée ici', async (editions) => {
    const postes = deuxPostes();
    await postes.sur('A', () => enregistrerFiche(PARCELLES, { id: 'p1', nom: 'départ' }, 'awa'));
    await postes.allerRetour('A');
    const ancien = await postes.sur('B', paquetDuMagasin);
    await postes.sur('A', () => supprimerFiches(PARCELLES, ['p1'], 'awa'));
    await postes.sur('B', async () => {
      for (let i = 1; i <= editions; i += 1) await enregistrerFiche(PARCELLES, { id: 'p1', nom: `B${i}` }, 'kofi');
      await supprimerFiches(PARCELLES, ['p1'], 'kofi');
    });
    const recent = await postes.sur('B', paquetDuMagasin);
    await postes.sur('A', () => recevoirPaquet(recent));
    expect(await postes.sur('A', () => recevoirPaquet(ancien))).toMatchObject({ ajoutes: 0, revenues: 0 });
    expect(await lireFiche(PARCELLES, 'p1')).toBeUndefined();
  });
});

describe('un conflit réglé dans le magasin', () => {
  const conflit = { table: PARCELLES, id: 'p1', local: fiche('p1', 3), distant: fiche('p1', 3, { nom: 'là' }), source: 'paquet' as const };
  const autre = { ...conflit, id: 'p2' };

  it('écrit la fiche retenue, calculée sur la fiche stockée, retire son marqueur, journalise et termine le conflit ensemble', async () => {
    await placerFiches(PARCELLES, [fiche('p1', 3)]);
    await ecrireListeTombstones([marqueur(PARCELLES, 'p1'), marqueur(PARCELLES, 'p2')]);
    await changerConflitsEnAttente(() => [conflit, autre]);
    await ecrireFicheResolue(PARCELLES, 'p1', (stockee) => ({
      retenue: { fiche: { ...fiche('p1'), version_enregistrement: Number(stockee?.version_enregistrement) + 1 }, acte },
      conflits: (liste) => liste.filter((enAttente) => enAttente.id !== 'p1'),
    }));
    expect((await lireFiche(PARCELLES, 'p1'))?.version_enregistrement).toBe(4);
    expect((await lireTombstones()).map((m) => m.id)).toEqual(['p2']);
    expect((await lireEntreesJournal()).map((entree) => entree.action)).toEqual(['CONFLIT_RESOLU_LOCAL']);
    expect(await lireConflitsEnAttente()).toEqual([autre]);
  });

  it('sans fiche retenue, seule la liste des conflits change', async () => {
    await ecrireListeTombstones([marqueur(PARCELLES, 'p1')]);
    await changerConflitsEnAttente(() => [conflit]);
    await ecrireFicheResolue(PARCELLES, 'p1', () => ({ conflits: () => [] }));
    expect(await lireFiche(PARCELLES, 'p1')).toBeUndefined();
    expect(await lireTombstones()).toHaveLength(1);
    expect(await lireEntreesJournal()).toEqual([]);
    expect(await lireConflitsEnAttente()).toEqual([]);
  });

  it('une fiche que le magasin refuse ne laisse ni fiche ni entrée de journal, et le conflit reste', async () => {
    await placerFiches(PARCELLES, [fiche('p1', 3)]);
    await changerConflitsEnAttente(() => [conflit]);
    const retenue = { fiche: fiche('p1', 4, { rappel: () => undefined }), acte };
    await expect(ecrireFicheResolue(PARCELLES, 'p1', () => ({ retenue, conflits: () => [] }))).rejects.toThrow();
    expect(await lireFiche(PARCELLES, 'p1')).toEqual(fiche('p1', 3));
    expect(await lireEntreesJournal()).toEqual([]);
    expect(await lireConflitsEnAttente()).toEqual([conflit]);
  });
});
