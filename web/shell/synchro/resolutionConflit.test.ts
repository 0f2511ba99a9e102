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
import * as fichesBrutes from '../../foundation/store/fichesBrutes';
import { lireFiche, placerFiches } from '../../foundation/store/fichesBrutes';
import { viderBase } from '../../foundation/essais/viderBase';
import { lireEntreesJournal } from '../../foundation/journal/lectureJournal';
import { enregistrerFiche, supprimerFiches } from '../../foundation/store/fiches';
import { completerStructure } from '../../foundation/store/types';
import { deuxPostes, paquetDuMagasin, recevoirPaquet } from '../../foundation/essais/deuxPostes';
import { fichesAvecMarqueur } from '../../foundation/essais/fichesAvecMarqueur';
import { creerCyclePartage } from '../services/partage/cyclePartage';
import { installerHoteWifiEssai } from '../essais/hoteWifiEssai';
import { lireTombstones } from '../../foundation/store/tombstones';
import { messagesSynchro } from '../services/collaborateur/echangesCollaborateur';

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
    messageConflits: '',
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
    await placerFiches(PARCELLES, [conflit.local as never]);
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

  it('un échec de la base laisse le conflit en tête, gardé, et ne change rien', async () => {
    const conflit = conflitDe('paquet');
    await placerFiches(PARCELLES, [conflit.local as never]);
    await changerConflitsEnAttente(() => [conflit]);
    const racine = racineEssai({ conflitsSync: [conflit] });
    // The store gives way inside the transaction, as a full disk does.
    vi.spyOn(fichesBrutes, 'placerFiches').mockRejectedValueOnce(new DOMException('plein', 'QuotaExceededError'));
    await expect(resoudreConflit(racine, conflit, 'local')).rejects.toThrow();
    expect(racine.lireEtat().conflitsSync).toEqual([conflit]);
    expect(await lireConflitsEnAttente()).toHaveLength(1);
    expect(await lireFiche(PARCELLES, 'p1')).toMatchObject({ nom: 'ici', version_enregistrement: 3 });
    expect((await lireEntreesJournal()).length).toBe(0);
  });

  it('pendant le partage, le poste patron envoie aussitôt la fiche résolue', async () => {
    const conflit = conflitDe('paquet');
    await placerFiches(PARCELLES, [conflit.local as never]);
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

describe('une fiche supprimée depuis que la fenêtre l’a montrée, sur ce poste', () => {
  // The package's conflict compares the stored record (local); the owner's form conflict the stored one (distant).
  const paquet = conflitDe('paquet');
  const formulaire = conflitDe('wifi', fiche('p1', 1, { nom: 'saisie' }), fiche('p1', 2, { nom: 'stockée' }));

  it.each([
    ['d’un paquet', paquet, 'local', 'distant', 'là'],
    ['du formulaire du propriétaire', formulaire, 'distant', 'local', 'saisie'],
  ] as const)('conflit %s : rien n’est écrit et la fenêtre la montre supprimée ; la garder la laisse supprimée, prendre l’autre côté la ramène sans son marqueur', async (_cas, conflit, cote, autre, nom) => {
    await placerFiches(PARCELLES, [conflit[cote] as never]);
    await changerConflitsEnAttente(() => [conflit]);
    await supprimerFiches(PARCELLES, ['p1'], 'moussa');
    const journal = (await lireEntreesJournal()).length;
    const racine = racineEssai({ conflitsSync: [conflit] });

    await resoudreConflit(racine, conflit, autre);
    const montree = { ...conflit, supprimee: cote };
    expect(racine.lireEtat().conflitsSync).toEqual([montree]);
    expect(await lireConflitsEnAttente()).toEqual([montree]);
    expect(await lireFiche(PARCELLES, 'p1')).toBeUndefined();
    expect((await lireEntreesJournal()).length).toBe(journal);

    // Keeping the deleted side keeps the deletion: nothing written, the marker stays.
    const garde = racineEssai({ conflitsSync: [montree] });
    await resoudreConflit(garde, montree, cote);
    expect(await lireFiche(PARCELLES, 'p1')).toBeUndefined();
    expect(await lireTombstones()).toHaveLength(1);
    expect(garde.lireEtat().conflitsSync).toEqual([]);
    expect(await lireConflitsEnAttente()).toEqual([]);

    // Taking the other side brings the record back, its marker gone in the same write.
    await changerConflitsEnAttente(() => [montree]);
    await resoudreConflit(racineEssai({ conflitsSync: [montree] }), montree, autre);
    expect(await lireFiche(PARCELLES, 'p1')).toMatchObject({ nom });
    expect(await lireTombstones()).toEqual([]);
    expect(await lireConflitsEnAttente()).toEqual([]);
    expect((await lireEntreesJournal()).at(-1)?.cible).toBe(`${PARCELLES}:p1`);
  });

  it('une fiche revenue entre-temps prend la place de la suppression dans la fenêtre', async () => {
    const montree = { ...paquet, supprimee: 'local' as const };
    const revenue = fiche('p1', 7, { nom: 'revenue' });
    await placerFiches(PARCELLES, [revenue as never]);
    const racine = racineEssai({ conflitsSync: [montree] });
    await resoudreConflit(racine, montree, 'distant');
    expect(racine.lireEtat().conflitsSync).toEqual([{ ...paquet, local: revenue }]);
    expect(await lireFiche(PARCELLES, 'p1')).toEqual(revenue);
  });
});

describe('une suppression gardée, entre deux ordinateurs', () => {
  /** A phone's delete of the record the LAN server shared, as the owner's sharing cycle applies it. */
  async function supprimerParLeCycle() {
    const serveur = installerHoteWifiEssai();
    serveur.actif = true;
    const etat = { etatServeurWifi: { ...etatServeurWifiInitial, actif: true }, invitationsEquipe: [], structureCourante: completerStructure(undefined) };
    const partagee = await lireFiche(PARCELLES, 'p1');
    serveur.mutations = [{ op_uuid: 'op-suppression', type: 'delete', table: PARCELLES, id: 'p1', utilisateur: 'moussa', op_uuid_remplace: partagee?.op_uuid }];
    await creerCyclePartage({ lireEtat: () => etat, surResultat: () => undefined }, { current: false }).synchroniserPosteMaitre();
  }

  // A and B edit p1 apart; A imports B's package and puts the conflict off; p1 is then deleted on A.
  it.each([
    ['par le propriétaire', () => supprimerFiches(PARCELLES, ['p1'], 'patron')],
    ['par un téléphone, appliquée par le cycle de partage', supprimerParLeCycle],
  ])('supprimée %s : la garder écarte pour de bon la version du paquet, sur les deux ordinateurs', async (_cas, supprimerSurA) => {
    const postes = deuxPostes();
    await postes.sur('A', () => enregistrerFiche(PARCELLES, { id: 'p1', nom: 'départ' }, 'patron'));
    await postes.allerRetour('A');
    const paquetB = await postes.sur('B', async () => {
      await enregistrerFiche(PARCELLES, { id: 'p1', nom: 'B' }, 'kofi');
      return paquetDuMagasin();
    });
    await postes.sur('A', async () => {
      await enregistrerFiche(PARCELLES, { id: 'p1', nom: 'A' }, 'patron');
      const [conflit] = (await recevoirPaquet(paquetB)).conflits;
      await changerConflitsEnAttente(() => [conflit]);
      await supprimerSurA();
      expect(await lireFiche(PARCELLES, 'p1')).toBeUndefined();

      const racine = racineEssai({ conflitsSync: [conflit], utilisateurCourant: { identifiant: 'patron' } as never });
      await resoudreConflit(racine, conflit, 'local');
      const [montree] = racine.lireEtat().conflitsSync;
      expect(montree).toEqual({ ...conflit, supprimee: 'local' });
      await resoudreConflit(racine, montree, 'local');
      expect(racine.lireEtat()).toMatchObject({ conflitsSync: [], messageEquipe: 'Conflit résolu sur p1 (version locale conservée).' });
      expect(await lireConflitsEnAttente()).toEqual([]);
      expect((await lireEntreesJournal()).at(-1)).toMatchObject({ utilisateur: 'patron', action: 'CONFLIT_RESOLU_LOCAL', cible: `${PARCELLES}:p1`, details: 'suppression conservée' });

      // The same package imported again brings nothing back.
      expect(await recevoirPaquet(paquetB)).toMatchObject({ ajoutes: 0, revenues: 0, conflits: [] });
    });
    // B deletes its copy at the next exchange, and A takes nothing back.
    const [versB, versA] = await postes.allerRetour('A');
    expect(versB).toMatchObject({ supprimes: 1, ajoutes: 0 });
    expect(versA).toMatchObject({ ajoutes: 0, revenues: 0, conflits: [] });
    for (const poste of ['A', 'B'] as const) {
      await postes.sur(poste, async () => {
        expect(await lireFiche(PARCELLES, 'p1')).toBeUndefined();
        expect(await fichesAvecMarqueur()).toEqual([]);
      });
    }
  });
});

describe('une entrée qu’aucun choix ne peut régler', () => {
  it.each([
    ['une table que ce poste ne tient pas', { table: 'module_retire' }],
    ['une fiche sans identifiant', { id: '' }],
  ])('%s est écartée avec une phrase, et les conflits derrière elle restent accessibles', async (_cas, defaut) => {
    const abimee = { ...conflitDe('paquet'), ...defaut } as ConflitSynchronisation;
    const suivante = conflitDe('paquet', fiche('p2', 1), fiche('p2', 1, { nom: 'là' }));
    await changerConflitsEnAttente(() => [abimee, suivante]);
    const racine = racineEssai({ conflitsSync: [abimee, suivante] });
    await resoudreConflit(racine, abimee, 'local');
    expect(racine.lireEtat().conflitsSync).toEqual([suivante]);
    expect(await lireConflitsEnAttente()).toEqual([suivante]);
    expect(racine.lireEtat().messageConflits).toMatch(/^Conflit écarté : la fiche « .+ » de la table « .+ » ne peut pas être réglée sur cet appareil\.$/);
    expect(await lireEntreesJournal()).toEqual([]);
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
  const awa = { id: 'c-awa', identifiant: 'awa', nom_complet: 'Awa Diallo' } as Compte;
  const montree = fiche('p1', 5, { nom: 'là' });
  // The refused write 'a' is still queued (its removal met a full storage); 'l' is an edit made after the conflict.
  const conflit = { ...conflitDe('wifi', fiche('p1', 2, { nom: 'ici' }), montree), operations: ['a'] };
  const ops = () => lireFileHorsLigne().map((m) => m.op_uuid);

  function collaborateur(aRegler: ConflitSynchronisation = conflit) {
    const racine = racineEssai({ modeCollaborateur: true, jetonSession: 'jeton', utilisateurCourant: awa, conflitsSync: [aRegler] });
    ecrireConflitsWifi('c-awa', [aRegler]);
    return racine;
  }
  const enAttente = (racine: ReturnType<typeof collaborateur>) => ({ memoire: racine.lireEtat().conflitsSync, gardes: lireConflitsWifi('c-awa') });

  beforeEach(() => {
    ecrireFileHorsLigne([upsert('a', 'p1'), suppression, upsert('b', 'p2'), upsert('c', 'p1', 'autre_table'), upsert('l', 'p1')]);
  });

  it('« Garder ma version locale » l’envoie, sans la forcer, sur la version montrée nommée par son opération ; seules les saisies du conflit quittent la file', async () => {
    envoyer.mockResolvedValue({ ok: true });
    const racine = collaborateur();
    await resoudreConflit(racine, conflit, 'local');
    expect(envoyer).toHaveBeenCalledTimes(1);
    const [jeton, mutation, force] = envoyer.mock.calls[0];
    expect([jeton, force]).toEqual(['jeton', false]);
    expect(mutation.op_uuid).toMatch(/^[0-9a-f-]{36}$/);
    // The record names the write it goes under, as the owner's computer will store it.
    const record = { ...conflit.local, op_uuid: mutation.op_uuid };
    expect(mutation).toMatchObject({ type: 'upsert', table: PARCELLES, record, base_version: 5, base_op_uuid: 'op-p1-5', exiger_base: true });
    // The later edit of the record stays: it leaves on its own and meets the choice like any edit made from an older copy.
    expect(ops()).toEqual(['d', 'b', 'c', 'l']);
    expect(racine.lireEtat().fileHorsLigneAffichee.map((m) => m.op_uuid)).toEqual(['d', 'b', 'c', 'l']);
    expect(racine.rafraichirSnapshotCollaborateur).toHaveBeenCalledWith('jeton');
    expect(enAttente(racine)).toEqual({ memoire: [], gardes: [] });
    expect((await lireEntreesJournal()).length).toBe(0);
  });

  it('« Prendre la version distante » n’envoie rien, retire les saisies du conflit seulement, et rafraîchit la copie', async () => {
    const racine = collaborateur();
    await resoudreConflit(racine, conflit, 'distant');
    expect(envoyer).not.toHaveBeenCalled();
    expect(ops()).toEqual(['d', 'b', 'c', 'l']);
    expect(enAttente(racine)).toEqual({ memoire: [], gardes: [] });
    expect(racine.rafraichirSnapshotCollaborateur).toHaveBeenCalledWith('jeton');
  });

  describe('le poste patron tient une autre version que celle montrée, ou plus aucune', () => {
    it('une version d’une autre opération : rien n’est écrit, la fenêtre la montre à la place, la file reste', async () => {
      const autre = fiche('p1', 6, { nom: 'Moussa' });
      envoyer.mockResolvedValue({ ok: false, conflit: true, current: autre, erreur: 'Conflit de version' });
      const racine = collaborateur();
      await resoudreConflit(racine, conflit, 'local');
      expect(envoyer).toHaveBeenCalledTimes(1);
      const aJour = { ...conflit, distant: autre };
      expect(enAttente(racine)).toEqual({ memoire: [aJour], gardes: [aJour] });
      expect(ops()).toEqual(['a', 'd', 'b', 'c', 'l']);
      expect(racine.rafraichirSnapshotCollaborateur).not.toHaveBeenCalled();
    });

    it('supprimée depuis : rien n’est écrit et la fenêtre le dit ; la garder supprimée n’envoie rien, la ramener l’envoie sur aucune version', async () => {
      envoyer.mockResolvedValueOnce({ ok: false, conflit: true, supprimee: true, erreur: 'Conflit de version : cette fiche a été supprimée ailleurs.' });
      const racine = collaborateur();
      await resoudreConflit(racine, conflit, 'local');
      const supprimee = { ...conflit, supprimee: 'distant' as const };
      expect(enAttente(racine)).toEqual({ memoire: [supprimee], gardes: [supprimee] });
      expect(ops()).toEqual(['a', 'd', 'b', 'c', 'l']);

      envoyer.mockResolvedValueOnce({ ok: true });
      await resoudreConflit(racine, supprimee, 'local');
      const ramenee = envoyer.mock.calls[1][1];
      expect(ramenee).toMatchObject({ record: { ...conflit.local, op_uuid: ramenee.op_uuid }, base_op_uuid: null, exiger_base: true });
      expect(enAttente(racine)).toEqual({ memoire: [], gardes: [] });
    });

    it('supprimée depuis, « Prendre la version distante » la laisse supprimée sans rien envoyer', async () => {
      const supprimee = { ...conflit, supprimee: 'distant' as const };
      const racine = collaborateur(supprimee);
      await resoudreConflit(racine, supprimee, 'distant');
      expect(envoyer).not.toHaveBeenCalled();
      expect(enAttente(racine)).toEqual({ memoire: [], gardes: [] });
      expect(ops()).toEqual(['d', 'b', 'c', 'l']);
    });
  });

  it.each([
    ['un rôle devenu Lecteur (403)', { ok: false, erreur: 'Rôle Lecteur : accès strictement en lecture seule.' }, 'Rôle Lecteur : accès strictement en lecture seule.'],
    ['une saisie refusée (400)', { ok: false, erreur: 'Enregistrement manquant.' }, 'Enregistrement manquant.'],
    ['un refus sans phrase', { ok: false, erreur: '' }, messagesSynchro.refus],
    ['le disque du poste patron en échec (503)', { ok: false, horsLigne: true, nonEnregistree: true, erreur: 'Disque plein.' }, 'Disque plein.'],
    ['un conflit qui ne nomme aucune version', { ok: false, conflit: true, erreur: 'Conflit de version' }, 'Conflit de version'],
  ])('%s : le conflit et la file restent tels quels, et la fenêtre dit pourquoi', async (_cas, reponse, message) => {
    envoyer.mockResolvedValue(reponse as never);
    const racine = collaborateur();
    await resoudreConflit(racine, conflit, 'local');
    expect(enAttente(racine)).toEqual({ memoire: [conflit], gardes: [conflit] });
    expect(ops()).toEqual(['a', 'd', 'b', 'c', 'l']);
    expect(racine.lireEtat().messageConflits).toBe(message);
    expect(racine.rafraichirSnapshotCollaborateur).not.toHaveBeenCalled();
  });

  it.each([
    ['hors du réseau', { ok: false, horsLigne: true, erreur: 'Hors du réseau' }, false],
    ['session révoquée', { ok: false, revoque: true, erreur: 'Révoquée' }, true],
  ])('%s, la version locale gardée attend en file, derrière la saisie faite après le conflit, et le conflit est terminé', async (_cas, reponse, enLigne) => {
    envoyer.mockResolvedValue(reponse as never);
    const racine = collaborateur();
    racine.mettreAJour({ tablesRecues: { [PARCELLES]: [conflit.distant as never, { id: 'p2' }] } });
    await resoudreConflit(racine, conflit, 'local');
    const file = lireFileHorsLigne();
    expect(file.map((m) => m.op_uuid).slice(0, 4)).toEqual(['d', 'b', 'c', 'l']);
    // The copy shows the kept version under the operation id it will be stored under.
    const gardee = { ...conflit.local, op_uuid: file[4].op_uuid };
    expect(racine.lireEtat().tablesRecues[PARCELLES]).toEqual([gardee, { id: 'p2' }]);
    expect(racine.lireEtat().comptesParModule[modulesMetier[0].id]).toBe(2);
    expect(file[4]).toMatchObject({ type: 'upsert', record: gardee, base_version: 5, base_op_uuid: 'op-p1-5', auteur: { id: 'c-awa' } });
    expect(file[4].op_uuid).toBe(envoyer.mock.calls[0][1].op_uuid);
    expect(racine.lireEtat()).toMatchObject({ enLigne, fileHorsLigneAffichee: file });
    expect(enAttente(racine)).toEqual({ memoire: [], gardes: [] });
  });

  it('la session finie pendant l’envoi : le choix termine quand même le conflit du compte qui l’a fait', async () => {
    const racine = collaborateur();
    envoyer.mockImplementation(async () => {
      // The owner's computer ends the session while the answer travels: the page is signed out.
      racine.mettreAJour({ jetonSession: '', utilisateurCourant: null, conflitsSync: [] });
      return { ok: false, revoque: true, erreur: 'Session expirée.' };
    });
    await resoudreConflit(racine, conflit, 'local');
    expect(lireConflitsWifi('c-awa')).toEqual([]);
    const gardee = lireFileHorsLigne().at(-1);
    expect(gardee).toMatchObject({ record: { ...conflit.local, op_uuid: gardee?.op_uuid }, auteur: { id: 'c-awa' } });
    expect(racine.rafraichirSnapshotCollaborateur).not.toHaveBeenCalled();
  });

  it('sur un appareil partagé, la version gardée part en file au nom du compte qui a choisi', async () => {
    envoyer.mockResolvedValue({ ok: false, horsLigne: true, erreur: 'Hors du réseau' });
    ecrireFileHorsLigne([{ ...upsert('a', 'p1'), auteur: { id: 'c-awa', nom: 'Awa Diallo' } }, { ...upsert('m', 'p1'), auteur: { id: 'c-moussa', nom: 'Moussa Keita' } }]);
    const moussa = { id: 'c-moussa', identifiant: 'moussa', nom_complet: 'Moussa Keita' } as Compte;
    const sien = { ...conflit, operations: ['m'] };
    const racine = collaborateur(sien);
    racine.mettreAJour({ utilisateurCourant: moussa });
    await resoudreConflit(racine, sien, 'local');
    expect(lireFileHorsLigne().map((m) => [m.op_uuid, m.auteur?.id])).toEqual([
      ['a', 'c-awa'],
      [envoyer.mock.calls[0][1].op_uuid, 'c-moussa'],
    ]);
    expect(envoyer.mock.calls[0][3]).toBe('moussa');
  });

  it('hors du réseau et sans stockage, le conflit reste en attente et la fenêtre le dit', async () => {
    envoyer.mockResolvedValue({ ok: false, horsLigne: true, erreur: 'Hors du réseau' });
    const racine = collaborateur();
    (localStorage as unknown as StockageEssai).ecritureEnPanne = true;
    await resoudreConflit(racine, conflit, 'local');
    expect(racine.lireEtat().conflitsSync).toEqual([conflit]);
    expect(racine.lireEtat().messageConflits).toMatch(/Saisie non gardée/);
    expect(ops()).toEqual(['a', 'd', 'b', 'c', 'l']);
  });
});
