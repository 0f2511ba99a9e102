import 'fake-indexeddb/auto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ecrireConflitsWifi, envoyerMutation, lireConflitsWifi, lireFileHorsLigne, ecrireFileHorsLigne, type MutationWifi } from '../../foundation/lan';
import { StockageEssai } from '../../foundation/essais/navigateurEssai';
import { modulesMetier } from '../../foundation/modules/catalogue';
import type { Compte } from '../../foundation/secrets/compte';
import { ecouterTablesModifiees } from '../../foundation/store/annonces';
import { changerConflitsEnAttente, lireConflitsEnAttente } from '../../foundation/synchro/conflitsEnAttente';
import type { ConflitSynchronisation } from '../../foundation/synchro/fusion';
import type { Changement } from '../etat/etatPartage';
import { etatServeurWifiInitial } from '../etat/etatDonnees';
import { resoudreConflit, type EtatResolutionRacine, type RacineResolution } from './resolutionConflit';
import { lireFiche, placerFiches } from '../../foundation/store/fichesBrutes';
import { viderBase } from '../../foundation/essais/viderBase';
import { lireEntreesJournal } from '../../foundation/journal/lectureJournal';

vi.mock('../../foundation/lan', async (original) => ({
  ...(await original<typeof import('../../foundation/lan')>()),
  envoyerMutation: vi.fn(),
}));
const envoyer = vi.mocked(envoyerMutation);

const PARCELLES = modulesMetier[0].table;

const fiche = (id: string, version: number | undefined, champs: Record<string, unknown> = {}) => ({
  id,
  op_uuid: `op-${id}-${version}`,
  version_enregistrement: version,
  cree_le: '2026-05-01T08:00:00.000Z',
  modifie_le: '2026-05-01T08:00:00.000Z',
  est_exemple: false,
  est_formation: false,
  ...champs,
});

const conflitDe = (source: 'paquet' | 'wifi', local = fiche('p1', 3, { nom: 'ici' }), distant = fiche('p1', 3, { nom: 'là' })) =>
  ({ table: PARCELLES, id: 'p1', local, distant, source }) as ConflitSynchronisation;

function racineEssai(etat: Partial<EtatResolutionRacine> = {}) {
  let courant: EtatResolutionRacine = {
    messageEquipe: '',
    paquetSyncEnCours: false,
    utilisateurCourant: null,
    conflitsSync: [],
    conflitsReportes: false,
    etatServeurWifi: { ...etatServeurWifiInitial },
    modeCollaborateur: false,
    jetonSession: '',
    enLigne: true,
    fileHorsLigneAffichee: [],
    tablesRecues: {},
    comptesParModule: {},
    ...etat,
  };
  return {
    lireEtat: () => courant,
    mettreAJour: (changement: Changement<EtatResolutionRacine>) => {
      courant = { ...courant, ...(typeof changement === 'function' ? changement(courant) : changement) };
    },
    synchroniserPosteMaitre: vi.fn(),
    rafraichirSnapshotCollaborateur: vi.fn(async () => undefined),
  } satisfies RacineResolution;
}

/** The tables the store announced since the test began. */
let annoncees: string[] = [];
let arreterEcoute = () => undefined as void;

beforeEach(async () => {
  vi.stubGlobal('localStorage', new StockageEssai());
  envoyer.mockReset();
  await viderBase();
  annoncees = [];
  arreterEcoute = ecouterTablesModifiees((tables) => annoncees.push(...tables));
});

afterEach(() => {
  arreterEcoute();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('conflit d’un paquet, sur ce poste', () => {
  it.each([
    ['local', 'ici', 'CONFLIT_RESOLU_LOCAL', 'Conflit résolu sur p1 (version locale conservée).'],
    ['distant', 'là', 'CONFLIT_RESOLU_DISTANT', 'Conflit résolu sur p1 (version distante appliquée).'],
  ] as const)('« %s » écrit la version 4 choisie et la journalise', async (choix, nom, action, message) => {
    await placerFiches(PARCELLES, [fiche('p1', 3, { nom: 'ici' }) as never]);
    const conflit = conflitDe('paquet');
    const autre = conflitDe('paquet', fiche('p1', 1), fiche('p1', 1, { nom: 'x' }));
    const racine = racineEssai({ conflitsSync: [conflit, autre], utilisateurCourant: { identifiant: 'awa' } as never });
    await resoudreConflit(racine, conflit, choix);
    const stockee = await lireFiche(PARCELLES, 'p1');
    expect(stockee).toMatchObject({ nom, version_enregistrement: 4 });
    expect(stockee?.op_uuid).not.toBe('op-p1-3');
    const [entree] = await lireEntreesJournal();
    expect(entree).toMatchObject({ utilisateur: 'awa', action, cible: `${PARCELLES}:p1`, details: 'version=4' });
    expect(racine.lireEtat()).toMatchObject({ messageEquipe: message, conflitsSync: [autre] });
    expect(annoncees).toContain(PARCELLES);
  });

  it('prend la plus haute des deux versions, 1 pour une version absente, et coupe l’id à 10 caractères', async () => {
    const id = 'abcdefghijklmnop';
    const conflit = { ...conflitDe('paquet', fiche(id, undefined), fiche(id, undefined, { nom: 'b' })), id };
    const racine = racineEssai({ conflitsSync: [conflit] });
    await resoudreConflit(racine, conflit, 'distant');
    expect((await lireFiche(PARCELLES, id))?.version_enregistrement).toBe(2);
    expect(racine.lireEtat().messageEquipe).toBe('Conflit résolu sur abcdefghij (version distante appliquée).');
    expect((await lireEntreesJournal())[0].utilisateur).toBe('proprietaire');
  });

  it.each(['local', 'distant'] as const)(
    'une version enregistrée depuis l’ouverture de la fenêtre (écriture d’un collaborateur) : « %s » n’écrit rien et la montre à la place de la version locale, puis le choix suivant monte au-dessus d’elle',
    async (choix) => {
      await placerFiches(PARCELLES, [fiche('p1', 3, { nom: 'ici' }) as never]);
      const conflit = conflitDe('paquet');
      const racine = racineEssai({ conflitsSync: [conflit] });
      await changerConflitsEnAttente(() => [conflit]);
      const collaborateur = fiche('p1', 5, { nom: 'collaborateur' });
      await placerFiches(PARCELLES, [collaborateur as never]);

      await resoudreConflit(racine, conflit, choix);
      expect(await lireFiche(PARCELLES, 'p1')).toEqual(collaborateur);
      expect(await lireEntreesJournal()).toEqual([]);
      const aJour = { ...conflit, local: collaborateur };
      expect(racine.lireEtat()).toMatchObject({ conflitsSync: [aJour], messageEquipe: '' });
      expect(await lireConflitsEnAttente()).toEqual([aJour]);

      await resoudreConflit(racine, aJour, choix);
      expect(await lireFiche(PARCELLES, 'p1')).toMatchObject({ nom: choix === 'local' ? 'collaborateur' : 'là', version_enregistrement: 6 });
      expect((await lireEntreesJournal())[0].details).toBe('version=6');
      expect(racine.lireEtat().conflitsSync).toEqual([]);
      expect(await lireConflitsEnAttente()).toEqual([]);
    },
  );

  it('une version seulement relevée depuis (même opération) est celle que la fenêtre montrait : le choix s’écrit au-dessus', async () => {
    const conflit = conflitDe('paquet');
    await placerFiches(PARCELLES, [{ ...conflit.local, version_enregistrement: 4 } as never]);
    await resoudreConflit(racineEssai({ conflitsSync: [conflit] }), conflit, 'distant');
    expect(await lireFiche(PARCELLES, 'p1')).toMatchObject({ nom: 'là', version_enregistrement: 5 });
  });

  it('un échec de la base laisse le conflit en tête et ne change rien', async () => {
    const conflit = { ...conflitDe('paquet'), table: 'comptes' };
    const racine = racineEssai({ conflitsSync: [conflit] });
    await expect(resoudreConflit(racine, conflit, 'local')).rejects.toThrow();
    expect(racine.lireEtat().conflitsSync).toEqual([conflit]);
    expect((await lireEntreesJournal()).length).toBe(0);
  });

  it('pendant le partage, le poste patron envoie aussitôt la fiche résolue', async () => {
    const conflit = conflitDe('paquet');
    const racine = racineEssai({ conflitsSync: [conflit], etatServeurWifi: { ...etatServeurWifiInitial, actif: true } });
    await resoudreConflit(racine, conflit, 'local');
    expect(racine.synchroniserPosteMaitre).toHaveBeenCalledTimes(1);
  });
});

describe('modification du propriétaire faite sur une version plus ancienne, sur ce poste', () => {
  // Awa's write stored by the sharing cycle while the owner's form, opened on version 1, stayed open.
  const distant = fiche('p1', 2, { nom: 'Bas-fond nord', surface: 2 });
  const saisie = { nom: 'Bas-fond', surface: 3 };
  const conflit = conflitDe('wifi', { ...distant, ...saisie, version_enregistrement: 1 }, distant);

  it.each([
    ['local', { nom: 'Bas-fond', surface: 3, version_enregistrement: 3 }, [['CONFLIT_RESOLU_LOCAL', 'version=3']], 'version locale conservée'],
    ['distant', distant, [], 'version distante appliquée'],
  ] as const)('« %s » laisse dans la base et le journal ce qu’il dit', async (choix, attendue, entrees, suite) => {
    await placerFiches(PARCELLES, [distant as never]);
    const racine = racineEssai({
      conflitsSync: [conflit],
      utilisateurCourant: { identifiant: 'patron' } as never,
      etatServeurWifi: { ...etatServeurWifiInitial, actif: true },
    });
    await resoudreConflit(racine, conflit, choix);
    expect(await lireFiche(PARCELLES, 'p1')).toMatchObject(attendue);
    const journal = await lireEntreesJournal();
    expect(journal.map((entree) => [entree.action, entree.details])).toEqual(entrees);
    for (const entree of journal) expect(entree).toMatchObject({ utilisateur: 'patron', cible: `${PARCELLES}:p1` });
    expect(racine.lireEtat()).toMatchObject({ messageEquipe: `Conflit résolu sur p1 (${suite}).`, conflitsSync: [] });
    expect(envoyer).not.toHaveBeenCalled();
  });
});

describe('modification du propriétaire, une autre version enregistrée pendant que la fenêtre est ouverte', () => {
  const distant = fiche('p1', 2, { nom: 'Bas-fond nord' });
  const saisie = { nom: 'Bas-fond' };
  const conflit = conflitDe('wifi', { ...distant, ...saisie, version_enregistrement: 1 }, distant);
  // A second collaborator's write, stored by the sharing cycle while the dialog showed Awa's.
  const moussa = fiche('p1', 3, { nom: 'Bas-fond sud' });

  it.each(['local', 'distant'] as const)('« %s » n’écrit rien et montre la nouvelle version à la place de la distante', async (choix) => {
    await placerFiches(PARCELLES, [moussa as never]);
    const racine = racineEssai({ conflitsSync: [conflit] });
    await changerConflitsEnAttente(() => [conflit]);
    await resoudreConflit(racine, conflit, choix);
    expect(await lireFiche(PARCELLES, 'p1')).toEqual(moussa);
    expect(await lireEntreesJournal()).toEqual([]);
    const aJour = { ...conflit, distant: moussa };
    expect(racine.lireEtat().conflitsSync).toEqual([aJour]);
    expect(await lireConflitsEnAttente()).toEqual([aJour]);

    await resoudreConflit(racine, aJour, 'local');
    expect(await lireFiche(PARCELLES, 'p1')).toMatchObject({ nom: 'Bas-fond', version_enregistrement: 4 });
    expect(await lireConflitsEnAttente()).toEqual([]);
  });
});

describe('conflit Wi-Fi, chez un collaborateur', () => {
  const upsert = (op: string, id: string, table = PARCELLES): MutationWifi => ({
    op_uuid: op,
    type: 'upsert',
    table,
    record: { id },
    cree_le: '2026-06-01T00:00:00.000Z',
  });
  const suppression: MutationWifi = { op_uuid: 'd', type: 'delete', table: PARCELLES, id: 'p1', cree_le: '2026-06-01T00:00:00.000Z' };
  const collaborateur = (conflit: ConflitSynchronisation) =>
    racineEssai({ modeCollaborateur: true, jetonSession: 'jeton', conflitsSync: [conflit] });

  beforeEach(() => {
    ecrireFileHorsLigne([upsert('a', 'p1'), suppression, upsert('b', 'p2'), upsert('c', 'p1', 'autre_table')]);
  });

  it('« Garder ma version locale » l’envoie, sans la forcer, sur la version du poste patron montrée, et retire les envois en file de la fiche', async () => {
    envoyer.mockResolvedValue({ ok: true });
    const conflit = conflitDe('wifi', fiche('p1', 2, { nom: 'ici' }), fiche('p1', 5, { nom: 'là' }));
    const racine = collaborateur(conflit);
    await resoudreConflit(racine, conflit, 'local');
    expect(envoyer).toHaveBeenCalledTimes(1);
    const [jeton, mutation, force] = envoyer.mock.calls[0];
    expect([jeton, force]).toEqual(['jeton', false]);
    expect(mutation).toMatchObject({ type: 'upsert', table: PARCELLES, record: conflit.local, base_version: 5 });
    expect(mutation.op_uuid).toMatch(/^[0-9a-f-]{36}$/);
    expect(lireFileHorsLigne().map((m) => m.op_uuid)).toEqual(['d', 'b', 'c']);
    expect(racine.lireEtat().fileHorsLigneAffichee.map((m) => m.op_uuid)).toEqual(['d', 'b', 'c']);
    expect(racine.rafraichirSnapshotCollaborateur).toHaveBeenCalledWith('jeton');
    expect(racine.lireEtat().conflitsSync).toEqual([]);
    expect((await lireEntreesJournal()).length).toBe(0);
  });

  describe('le poste patron tient une autre version que celle montrée', () => {
    const montree = fiche('p1', 5, { nom: 'là' });
    const conflit = conflitDe('wifi', fiche('p1', 2, { nom: 'ici' }), montree);
    const awa = { id: 'c-awa', identifiant: 'awa', nom_complet: 'Awa Diallo' } as Compte;
    const enAttente = (racine: ReturnType<typeof collaborateur>) => ({ memoire: racine.lireEtat().conflitsSync, gardes: lireConflitsWifi('c-awa') });

    function racineAwa() {
      const racine = collaborateur(conflit);
      racine.mettreAJour({ utilisateurCourant: awa });
      ecrireConflitsWifi('c-awa', [conflit]);
      return racine;
    }

    it('une version d’une autre opération : rien n’est écrit, la fenêtre la montre à la place, la file reste', async () => {
      const autre = fiche('p1', 6, { nom: 'Moussa' });
      envoyer.mockResolvedValue({ ok: false, conflit: true, current: autre, erreur: 'Conflit de version' });
      const racine = racineAwa();
      await resoudreConflit(racine, conflit, 'local');
      expect(envoyer).toHaveBeenCalledTimes(1);
      const aJour = { ...conflit, distant: autre };
      expect(enAttente(racine)).toEqual({ memoire: [aJour], gardes: [aJour] });
      expect(lireFileHorsLigne().map((m) => m.op_uuid)).toEqual(['a', 'd', 'b', 'c']);
      expect(racine.rafraichirSnapshotCollaborateur).not.toHaveBeenCalled();
    });

    it('la même version dont seul le numéro a monté : la version locale part sur ce numéro', async () => {
      envoyer.mockResolvedValueOnce({ ok: false, conflit: true, current: { ...montree, version_enregistrement: 6 }, erreur: 'Conflit' });
      envoyer.mockResolvedValueOnce({ ok: true });
      const racine = racineAwa();
      await resoudreConflit(racine, conflit, 'local');
      expect(envoyer.mock.calls.map(([, mutation, force]) => [mutation.base_version, force])).toEqual([
        [5, false],
        [6, false],
      ]);
      expect(envoyer.mock.calls[1][1].op_uuid).toBe(envoyer.mock.calls[0][1].op_uuid);
      expect(enAttente(racine)).toEqual({ memoire: [], gardes: [] });
      expect(lireFileHorsLigne().map((m) => m.op_uuid)).toEqual(['d', 'b', 'c']);
    });

    it('un conflit sans version du poste patron reste en attente, tel quel', async () => {
      envoyer.mockResolvedValue({ ok: false, conflit: true, erreur: 'Conflit de version' });
      const racine = racineAwa();
      await expect(resoudreConflit(racine, conflit, 'local')).rejects.toThrow('Conflit de version');
      expect(enAttente(racine)).toEqual({ memoire: [conflit], gardes: [conflit] });
      expect(lireFileHorsLigne().map((m) => m.op_uuid)).toEqual(['a', 'd', 'b', 'c']);
    });
  });

  it('sur un appareil partagé, seules les saisies du compte connecté sont remplacées ; la sienne part en file à son nom', async () => {
    envoyer.mockResolvedValue({ ok: false, horsLigne: true, erreur: 'Hors du réseau' });
    const awa = { id: 'c-awa', nom: 'Awa Diallo' };
    const moussa = { id: 'c-moussa', identifiant: 'moussa', nom_complet: 'Moussa Keita' } as Compte;
    ecrireFileHorsLigne([{ ...upsert('a', 'p1'), auteur: awa }, { ...upsert('m', 'p1'), auteur: { id: 'c-moussa', nom: 'Moussa Keita' } }, upsert('v', 'p1')]);
    const conflit = conflitDe('wifi', fiche('p1', 2, { nom: 'ici' }), fiche('p1', 5));
    const racine = collaborateur(conflit);
    racine.mettreAJour({ utilisateurCourant: moussa });
    await resoudreConflit(racine, conflit, 'local');
    const file = lireFileHorsLigne();
    expect(file.map((m) => [m.op_uuid, m.auteur?.id])).toEqual([
      ['a', 'c-awa'],
      [envoyer.mock.calls[0][1].op_uuid, 'c-moussa'],
    ]);
  });

  it('« Prendre la version distante » n’envoie rien et rafraîchit la copie', async () => {
    const conflit = conflitDe('wifi');
    const racine = collaborateur(conflit);
    await resoudreConflit(racine, conflit, 'distant');
    expect(envoyer).not.toHaveBeenCalled();
    expect(lireFileHorsLigne().map((m) => m.op_uuid)).toEqual(['d', 'b', 'c']);
    expect(racine.rafraichirSnapshotCollaborateur).toHaveBeenCalledWith('jeton');
  });

  it.each([
    ['hors du réseau', { ok: false, horsLigne: true, erreur: 'Hors du réseau' }, false],
    ['session révoquée', { ok: false, revoque: true, erreur: 'Révoquée' }, true],
  ])('%s, la version locale gardée part en file au lieu d’être perdue', async (_cas, reponse, enLigne) => {
    envoyer.mockResolvedValue(reponse as never);
    const conflit = conflitDe('wifi', fiche('p1', 2, { nom: 'ici' }), fiche('p1', 5));
    const racine = collaborateur(conflit);
    racine.mettreAJour({ tablesRecues: { [PARCELLES]: [conflit.distant as never, { id: 'p2' }] } });
    await resoudreConflit(racine, conflit, 'local');
    expect(racine.lireEtat().tablesRecues[PARCELLES]).toEqual([conflit.local, { id: 'p2' }]);
    expect(racine.lireEtat().comptesParModule[modulesMetier[0].id]).toBe(2);
    const file = lireFileHorsLigne();
    expect(file.map((m) => m.op_uuid).slice(0, 3)).toEqual(['d', 'b', 'c']);
    expect(file[3]).toMatchObject({ type: 'upsert', record: conflit.local, base_version: 5 });
    expect(file[3].op_uuid).toBe(envoyer.mock.calls[0][1].op_uuid);
    expect(racine.lireEtat()).toMatchObject({ enLigne, fileHorsLigneAffichee: file, conflitsSync: [] });
  });

  it('hors du réseau et sans stockage, le conflit reste en attente', async () => {
    envoyer.mockResolvedValue({ ok: false, horsLigne: true, erreur: 'Hors du réseau' });
    const conflit = conflitDe('wifi');
    const racine = collaborateur(conflit);
    (localStorage as unknown as StockageEssai).ecritureEnPanne = true;
    await expect(resoudreConflit(racine, conflit, 'local')).rejects.toThrow(/Saisie non gardée/);
    expect(racine.lireEtat().conflitsSync).toEqual([conflit]);
  });
});
