// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { modulesMetier } from '../../../foundation/modules/catalogue';
import { etatServeurWifiParDefaut } from '../../../foundation/lan-controle/serveurWifi';
import type { ObjetWifi } from '../../../foundation/lan-controle/types';
import * as fiches from '../../../foundation/store/fiches';
import { ecouterTablesModifiees } from '../../../foundation/store/annonces';
import { completerStructure } from '../../../foundation/store/types';
import { lireFiche, lireFichesTable, placerFiches } from '../../../foundation/store/fichesBrutes';
import { lireMeta } from '../../../foundation/store/meta';
import { viderBase } from '../../../foundation/essais/viderBase';
import { lireTombstones } from '../../../foundation/store/tombstones';
import { lireEntreesJournal } from '../../../foundation/journal/lectureJournal';
import { enregistrerComptes, lireInvitationsStockees, modifierInvitationsStockees } from '../../../foundation/roles/equipeStockee';
import { compteStocke } from '../../../foundation/essais/compteStocke';
import { lireComptes } from '../../../foundation/store/comptes';
import type { Compte } from '../../../foundation/secrets/compte';
import { compteEssai } from '../../essais/compteEssai';
import { creerCyclePartage, etatApresResultat, type EtatCycleRacine, type SourcesCycle } from './cyclePartage';
import { commandesRecues, installerHoteWifiEssai, type ServeurWifiEssai } from '../../essais/hoteWifiEssai';
import { effacerEcrituresEcartees, lireEcrituresEcartees } from '../../../foundation/lan-controle/ecrituresEcartees';
import { CLE_LOT_TIRE, CLE_POSITION_LOT, lireLotStocke } from '../../../foundation/lan-controle/lotTire';
import { lireTablePartageable } from '../../../foundation/lan-controle/etatPartageable';
import { ecrireParametre } from '../../../foundation/store/parametres';
import { ecrireMeta } from '../../../foundation/store/meta';
import { CLE_STRUCTURE } from '../../../foundation/store/types';
import { ficheEssai } from '../../../foundation/essais/ficheEssai';

vi.mock('../../../foundation/store/fiches', async (original) => {
  const vrai = await original<typeof import('../../../foundation/store/fiches')>();
  return { ...vrai, enregistrerFiche: vi.fn(vrai.enregistrerFiche) };
});

vi.mock('../../../foundation/lan-controle/etatPartageable', async (original) => {
  const vrai = await original<typeof import('../../../foundation/lan-controle/etatPartageable')>();
  return { ...vrai, lireTablePartageable: vi.fn(vrai.lireTablePartageable) };
});

const vraiEnregistrerFiche = async () =>
  (await vi.importActual<typeof import('../../../foundation/store/fiches')>('../../../foundation/store/fiches')).enregistrerFiche;

const TABLE = modulesMetier[0].table;

const upsert = (id: string, utilisateur: string | undefined, extra: ObjetWifi = {}): ObjetWifi => ({
  op_uuid: `op-${id}-${utilisateur}`,
  type: 'upsert',
  table: TABLE,
  record: { id, op_uuid: `op-${id}-${utilisateur}`, nom_parcelle: `Parcelle ${id}`, version_enregistrement: 7, ...extra },
  ...(utilisateur === undefined ? {} : { utilisateur }),
});

let serveur: ServeurWifiEssai;
let etat: EtatCycleRacine;
const racine: SourcesCycle = {
  lireEtat: () => etat,
  surResultat: (resultat) => {
    etat = { ...etat, ...etatApresResultat(etat, resultat) };
  },
};
const nouveauCycle = () => creerCyclePartage(racine, { current: false });
const journal = async () => (await lireEntreesJournal()).map((e) => [e.utilisateur, e.action, e.cible, e.details]);
const dernierSnapshot = () => serveur.snapshots.at(-1) as { tables: Record<string, ObjetWifi[]>; comptes: Compte[] };

beforeEach(async () => {
  await viderBase();
  serveur = installerHoteWifiEssai();
  serveur.actif = true;
  etat = {
    etatServeurWifi: { ...etatServeurWifiParDefaut, actif: true, sessions: [], demandes: [] },
    comptesLocaux: [],
    invitationsEquipe: [],
    structureCourante: completerStructure(undefined),
  };
  vi.mocked(fiches.enregistrerFiche).mockClear();
});

afterEach(() => vi.unstubAllGlobals());

describe('un cycle', () => {
  it('applique les écritures tirées au nom de leurs auteurs, dans l’ordre, puis publie un instantané qui les contient', async () => {
    await placerFiches(TABLE, [{ id: 'p9', op_uuid: 'x', version_enregistrement: 3, cree_le: 'a', modifie_le: 'a', est_exemple: false, est_formation: false }]);
    serveur.mutations = [
      upsert('p1', 'awa'),
      { ...upsert('p1', 'awa', { nom_parcelle: 'Bas-fond', op_uuid: 'op-2' }), op_uuid: 'op-2' },
      { op_uuid: 'd', type: 'delete', table: TABLE, id: 'p9', utilisateur: 'moussa' },
      { op_uuid: 'e', type: 'delete', table: TABLE, id: 'inconnue' },
      { op_uuid: 'f', type: 'inconnu', table: TABLE },
    ];
    const tables: string[][] = [];
    const arreter = ecouterTablesModifiees((t) => tables.push([...t]));
    await nouveauCycle().synchroniserPosteMaitre();
    arreter();

    const p1 = await lireFiche(TABLE, 'p1');
    expect(p1).toMatchObject({ nom_parcelle: 'Bas-fond', version_enregistrement: 2, op_uuid: 'op-2', est_formation: false });
    expect(await lireFiche(TABLE, 'p9')).toBeUndefined();
    expect(await journal()).toEqual([
      ['awa', 'CREATION', `${TABLE}:p1`, 'version=1'],
      ['awa', 'MODIFICATION', `${TABLE}:p1`, 'version=2'],
      ['moussa', 'SUPPRESSION_GROUPEE', TABLE, 'nb=1'],
      ['collab_wifi', 'SUPPRESSION_GROUPEE', TABLE, 'nb=1'],
      ['collab_wifi', 'ECRITURE_WIFI_ECARTEE', TABLE, "type d'écriture inconnu « inconnu »"],
    ]);
    const marqueurs = await lireTombstones();
    expect(marqueurs.map((m) => [m.id, m.deleted_by])).toEqual([['p9', 'moussa'], ['inconnue', 'collab_wifi']]);
    expect(tables.flat()).toContain(TABLE);
    expect(dernierSnapshot().tables[TABLE].map((f) => f.id)).toEqual(['p1']);
    expect(await lireMeta(CLE_LOT_TIRE)).toBeUndefined();
  });

  it('une écriture déjà enregistrée sous la même opération ne change rien et ne journalise rien', async () => {
    serveur.mutations = [upsert('p1', 'awa')];
    const cycle = nouveauCycle();
    await cycle.synchroniserPosteMaitre();
    serveur.mutations = [upsert('p1', 'awa')];
    await cycle.synchroniserPosteMaitre();
    expect((await lireFiche(TABLE, 'p1'))?.version_enregistrement).toBe(1);
    expect(await journal()).toHaveLength(1);
  });

  it('prend les sessions, les demandes et la révision tirées et garde le reste de l’état', async () => {
    serveur.sessions = [{ token: 't1' }];
    serveur.demandes = [{ id: 'd1' }];
    serveur.revision = 12;
    await nouveauCycle().synchroniserPosteMaitre();
    expect(etat.etatServeurWifi).toMatchObject({ actif: true, sessions: [{ token: 't1' }], demandes: [{ id: 'd1' }], revision: 12 });
  });

  it('prend du serveur les secrets des collaborateurs et les invitations, jamais le compte du propriétaire', async () => {
    const patron = compteEssai('patron', 'proprietaire');
    await enregistrerComptes([patron, compteEssai('awa', 'operateur', { premier_acces: true })]);
    await modifierInvitationsStockees(() => [{ code: '111111', statut: 'active', cree_le: '2026-12-14T10:00:00Z' } as never], []);
    serveur.comptes_maj = [
      { ...patron, sel_hex: '', pin_hash_hex: '' },
      { ...compteEssai('awa', 'operateur'), pin_hash_hex: 'nouveau', premier_acces: false },
    ];
    serveur.invitations_maj = [{ code: '111111', statut: 'consommee', cree_le: '2026-12-14T10:00:00Z' }];
    await nouveauCycle().synchroniserPosteMaitre();
    expect(await compteStocke('patron')).toEqual(patron);
    expect(await compteStocke('awa')).toMatchObject({ pin_hash_hex: 'nouveau', premier_acces: false });
    expect(etat.comptesLocaux.map((c) => c.id).sort()).toEqual(['awa', 'patron']);
    expect(etat.invitationsEquipe).toMatchObject([{ code: '111111', statut: 'consommee' }]);
    expect(await lireInvitationsStockees()).toEqual(etat.invitationsEquipe);
  });

  it('des listes absentes du tirage laissent comptes et invitations tels quels', async () => {
    etat.invitationsEquipe = [{ code: '222222' } as never];
    await nouveauCycle().synchroniserPosteMaitre();
    expect(etat.invitationsEquipe).toEqual([{ code: '222222' }]);
    expect(await lireComptes()).toEqual([]);
  });

  it.each([
    ['le partage est arrêté', () => (etat.etatServeurWifi = { ...etat.etatServeurWifi, actif: false })],
    ['la page n’est pas dans le programme', () => vi.unstubAllGlobals()],
  ])('ne fait rien quand %s', async (_cas, preparer) => {
    preparer();
    serveur.mutations = [upsert('p1', 'awa')];
    await nouveauCycle().synchroniserPosteMaitre();
    expect(serveur.invoke).not.toHaveBeenCalled();
  });
});

describe('la remise de l’instantané', () => {
  const remises = () => commandesRecues(serveur).filter((commande) => commande === 'maj_snapshot_wifi').length;

  it('un tic sans changement tire mais ne lit, ne construit ni ne remet rien', async () => {
    const cycle = nouveauCycle();
    await cycle.tic();
    expect(remises()).toBe(1);
    vi.mocked(lireTablePartageable).mockClear();
    await cycle.tic();
    await cycle.tic();
    expect(commandesRecues(serveur).slice(-2)).toEqual(['tirer_mutations_wifi', 'tirer_mutations_wifi']);
    expect(remises()).toBe(1);
    expect(lireTablePartageable).not.toHaveBeenCalled();
  });

  const changements: [string, string[], () => unknown, () => void][] = [
    ['une fiche enregistrée', [TABLE], () => fiches.enregistrerFiche(TABLE, ficheEssai('p7'), 'patron', false), () => expect(dernierSnapshot().tables[TABLE].map((f) => f.id)).toEqual(['p7'])],
    ['une écriture tirée', [TABLE], () => (serveur.mutations = [upsert('p1', 'awa')]), () => expect(dernierSnapshot().tables[TABLE].map((f) => f.id)).toEqual(['p1'])],
    ['un compte', [], () => enregistrerComptes([compteEssai('awa', 'operateur')]), () => expect(dernierSnapshot().comptes.map((c) => c.id)).toEqual(['awa'])],
    // The server's list may differ from the merged one: the owner's is handed back.
    ['une liste de comptes tirée que la fusion laisse telle quelle', [], () => (serveur.comptes_maj = []), () => expect(dernierSnapshot().comptes).toEqual([])],
    [
      'une invitation',
      [],
      () => modifierInvitationsStockees(() => [{ code: '555555', statut: 'active', expire_le_ms: 1 } as never], []),
      () => expect(serveur.snapshots.at(-1)?.invitations).toEqual([{ code: '555555', statut: 'active', expire_le_ms: 1 }]),
    ],
    ['l’identité', [], () => ecrireParametre(CLE_STRUCTURE, { nomOrganisme: 'Coopérative' }), () => expect(serveur.snapshots.at(-1)?.structure).toMatchObject({ nomOrganisme: 'Coopérative' })],
    [
      'l’identité de la page, sans identité stockée',
      [],
      () => (etat = { ...etat, structureCourante: completerStructure({ nomOrganisme: 'En mémoire' }) }),
      () => expect(serveur.snapshots.at(-1)?.structure).toMatchObject({ nomOrganisme: 'En mémoire' }),
    ],
    ['un serveur redémarré', [], () => (serveur.revision += 1), () => expect(dernierSnapshot().tables[TABLE]).toEqual([])],
    ['un serveur qui a perdu sa copie', [], () => (serveur.revision = 1), () => expect(dernierSnapshot().tables[TABLE]).toEqual([])],
  ];
  it.each(changements)('%s : une remise, en relisant seulement les tables touchées, puis plus rien', async (_cas, tablesRelues, changer, verifier) => {
    const cycle = nouveauCycle();
    await cycle.tic();
    vi.mocked(lireTablePartageable).mockClear();
    await changer();
    await cycle.tic();
    expect(remises()).toBe(2);
    verifier();
    expect(vi.mocked(lireTablePartageable).mock.calls.map(([table]) => table)).toEqual(tablesRelues);
    await cycle.tic();
    expect(remises()).toBe(2);
  });

  it('un changement du magasin qui ne touche pas l’instantané est relu mais pas remis', async () => {
    const cycle = nouveauCycle();
    await cycle.tic();
    await ecrireMeta('autre_ligne', 1);
    await cycle.tic();
    expect(remises()).toBe(1);
  });

  it('une remise refusée est reprise au tic suivant', async () => {
    const cycle = nouveauCycle();
    await cycle.tic();
    serveur.echecs.maj_snapshot_wifi = 'Snapshot JSON invalide : essai';
    await fiches.enregistrerFiche(TABLE, ficheEssai('p8'), 'patron', false);
    await cycle.tic();
    delete serveur.echecs.maj_snapshot_wifi;
    await cycle.tic();
    expect(remises()).toBe(3);
    expect(dernierSnapshot().tables[TABLE].map((f) => f.id)).toEqual(['p8']);
  });

  it('fermé, le cycle relit et remet tout au tic suivant', async () => {
    const cycle = nouveauCycle();
    await cycle.tic();
    cycle.fermer();
    vi.mocked(lireTablePartageable).mockClear();
    await cycle.tic();
    expect(remises()).toBe(2);
    expect(vi.mocked(lireTablePartageable).mock.calls.map(([table]) => table)).toEqual(modulesMetier.map((m) => m.table));
  });
});

describe('écritures tirées mais pas encore appliquées', () => {
  it('un échec du magasin garde la suite du lot, sans publier d’instantané qui l’effacerait, et le cycle suivant l’applique dans l’ordre', async () => {
    serveur.mutations = [upsert('p1', 'awa'), upsert('p2', 'awa'), upsert('p3', 'awa')];
    await enregistrerComptes([compteEssai('awa', 'operateur', { premier_acces: true })]);
    serveur.comptes_maj = [{ ...compteEssai('awa', 'operateur'), premier_acces: false }];
    vi.mocked(fiches.enregistrerFiche).mockImplementationOnce(await vraiEnregistrerFiche()).mockRejectedValueOnce(new Error('disque plein'));
    const cycle = nouveauCycle();
    const tables: string[] = [];
    const arreter = ecouterTablesModifiees((t) => tables.push(...t));
    await cycle.synchroniserPosteMaitre();
    arreter();
    expect((await lireFichesTable(TABLE)).map((f) => f.id)).toEqual(['p1']);
    expect(serveur.snapshots).toHaveLength(0);
    // The part applied already shows: the store announced it.
    expect(tables).toContain(TABLE);

    serveur.mutations = [upsert('p4', 'moussa')];
    await cycle.synchroniserPosteMaitre();
    expect((await journal()).map((e) => e[2])).toEqual([`${TABLE}:p1`, `${TABLE}:p2`, `${TABLE}:p3`, `${TABLE}:p4`]);
    expect((await compteStocke('awa'))?.premier_acces).toBe(false);
    expect(dernierSnapshot().tables[TABLE].map((f) => f.id).sort()).toEqual(['p1', 'p2', 'p3', 'p4']);
  });

  it('une page fermée en plein cycle : la page suivante reprend le lot stocké avant le nouveau tirage', async () => {
    serveur.mutations = [upsert('p1', 'awa'), upsert('p2', 'awa')];
    serveur.invitations_maj = [{ code: '333333', statut: 'consommee' }];
    vi.mocked(fiches.enregistrerFiche).mockImplementationOnce(await vraiEnregistrerFiche()).mockRejectedValueOnce(new Error('page fermée'));
    await nouveauCycle().synchroniserPosteMaitre();
    expect(await lireLotStocke()).toMatchObject({ mutations: [{ op_uuid: 'op-p2-awa' }], invitations_maj: [{ code: '333333' }] });

    serveur.mutations = [upsert('p2', 'moussa', { nom_parcelle: 'Plus récente' })];
    await nouveauCycle().tic();
    expect(await lireFiche(TABLE, 'p2')).toMatchObject({ nom_parcelle: 'Plus récente', version_enregistrement: 2 });
    expect(etat.invitationsEquipe).toEqual([{ code: '333333', statut: 'consommee' }]);
    expect(await lireMeta(CLE_LOT_TIRE)).toBeUndefined();
    expect(await lireMeta(CLE_POSITION_LOT)).toBeUndefined();
  });

  it('un tirage qui échoue ne perd rien et ne publie rien', async () => {
    serveur.echecs.tirer_mutations_wifi = 'Serveur occupé';
    await nouveauCycle().synchroniserPosteMaitre();
    expect(serveur.snapshots).toHaveLength(0);
  });
});

describe('une écriture remise une seconde fois par le serveur', () => {
  it('arrêt entre l’application et la confirmation : après le redémarrage elle ne change rien, même sur une fiche modifiée depuis', async () => {
    serveur.mutations = [upsert('p1', 'awa'), { op_uuid: 'op-d', type: 'delete', table: TABLE, id: 'p9', utilisateur: 'moussa' }];
    serveur.echecs.confirmer_mutations_wifi = 'programme arrêté';
    await nouveauCycle().synchroniserPosteMaitre();
    // Not confirmed: no snapshot either, which would have them replayed.
    expect(serveur.snapshots).toHaveLength(0);
    expect(serveur.mutations).toHaveLength(2);
    delete serveur.echecs.confirmer_mutations_wifi;
    const stockee = await lireFiche(TABLE, 'p1');
    await fiches.enregistrerFiche(TABLE, { ...stockee, nom_parcelle: 'Modifiée par le patron', op_uuid: 'op-patron' }, 'patron');

    await nouveauCycle().synchroniserPosteMaitre();
    expect(await lireFiche(TABLE, 'p1')).toMatchObject({ nom_parcelle: 'Modifiée par le patron', version_enregistrement: 2 });
    expect(await journal()).toEqual([
      ['awa', 'CREATION', `${TABLE}:p1`, 'version=1'],
      ['moussa', 'SUPPRESSION_GROUPEE', TABLE, 'nb=1'],
      ['patron', 'MODIFICATION', `${TABLE}:p1`, 'version=2'],
    ]);
    expect(await lireTombstones()).toHaveLength(1);
    expect(serveur.confirmations.at(-1)).toEqual(['op-p1-awa', 'op-d']);
    expect(serveur.mutations).toEqual([]);
    expect(dernierSnapshot()).toMatchObject({ operations_lan_appliquees: ['op-p1-awa', 'op-d'] });
    expect(dernierSnapshot().tables[TABLE]).toMatchObject([{ id: 'p1', nom_parcelle: 'Modifiée par le patron' }]);
  });

  it('remise avant d’être appliquée, elle ne prend qu’une place dans le lot', async () => {
    serveur.mutations = [upsert('p1', 'awa'), upsert('p2', 'awa')];
    vi.mocked(fiches.enregistrerFiche).mockRejectedValueOnce(new Error('disque plein'));
    const cycle = nouveauCycle();
    await cycle.synchroniserPosteMaitre();
    expect(serveur.mutations).toHaveLength(2);
    await cycle.synchroniserPosteMaitre();
    expect((await journal()).map((e) => e[2])).toEqual([`${TABLE}:p1`, `${TABLE}:p2`]);
    expect(serveur.confirmations).toEqual([['op-p1-awa', 'op-p2-awa']]);
  });

  it('mise de côté une fois, elle ne l’est pas une seconde', async () => {
    serveur.mutations = [{ op_uuid: 'op-x', type: 'inconnu', table: TABLE, utilisateur: 'awa' }];
    serveur.echecs.confirmer_mutations_wifi = 'programme arrêté';
    await nouveauCycle().synchroniserPosteMaitre();
    delete serveur.echecs.confirmer_mutations_wifi;
    await nouveauCycle().synchroniserPosteMaitre();
    expect(await lireEcrituresEcartees()).toHaveLength(1);
    expect(await journal()).toHaveLength(1);
    expect(serveur.mutations).toEqual([]);
  });
});

describe('une écriture tirée qui ne pourra jamais être appliquée', () => {
  const refus = (nom: string) => new DOMException('refusée', nom);

  it.each([
    ['une valeur refusée par le magasin', upsert('p2', 'awa'), refus('DataError'), `${TABLE}:p2`, 'une valeur de la fiche est refusée par la base locale'],
    ['une valeur impossible à copier', upsert('p2', 'awa'), refus('DataCloneError'), `${TABLE}:p2`, 'la fiche contient une valeur que la base locale ne sait pas enregistrer'],
    ['une contrainte du magasin', upsert('p2', 'awa'), refus('ConstraintError'), `${TABLE}:p2`, "la fiche contredit une règle d'unicité de la base locale"],
    ['une table inconnue', { ...upsert('p2', 'awa'), table: 'comptes' }, null, 'comptes:p2', 'table inconnue « comptes »'],
    ['une modification sans fiche', { op_uuid: 'x', type: 'upsert', table: TABLE, utilisateur: 'awa' }, null, TABLE, 'modification sans fiche'],
    ['une suppression sans identifiant', { op_uuid: 'x', type: 'delete', table: TABLE, utilisateur: 'awa' }, null, TABLE, 'suppression sans identifiant de fiche'],
  ])('%s : mise de côté avec sa raison et journalisée, la suite appliquée et l’instantané publié', async (_cas, mutation, erreur, cible, raison) => {
    if (erreur) vi.mocked(fiches.enregistrerFiche).mockImplementationOnce(await vraiEnregistrerFiche()).mockRejectedValueOnce(erreur);
    serveur.mutations = [upsert('p1', 'awa'), mutation, upsert('p3', 'moussa')];
    await nouveauCycle().synchroniserPosteMaitre();

    expect((await lireFichesTable(TABLE)).map((f) => f.id).sort()).toEqual(['p1', 'p3']);
    expect(await lireEcrituresEcartees()).toEqual([{ mutation, raison, auteur: 'awa', ecartee_le: expect.any(String) }]);
    expect((await journal()).filter((e) => e[1] === 'ECRITURE_WIFI_ECARTEE')).toEqual([['awa', 'ECRITURE_WIFI_ECARTEE', cible, raison]]);
    expect(dernierSnapshot().tables[TABLE].map((f) => f.id).sort()).toEqual(['p1', 'p3']);
    expect(await lireMeta(CLE_LOT_TIRE)).toBeUndefined();
  });

  it.each([
    ['le quota', refus('QuotaExceededError')],
    ['une base fermée', Object.assign(new Error('Database has been closed'), { name: 'DatabaseClosedError' })],
    ['une transaction interrompue', refus('AbortError')],
  ])('un échec passager (%s) n’est pas mis de côté : la même écriture est reprise au cycle suivant', async (_cas, erreur) => {
    vi.mocked(fiches.enregistrerFiche).mockRejectedValueOnce(erreur);
    serveur.mutations = [upsert('p1', 'awa'), upsert('p2', 'awa')];
    const cycle = nouveauCycle();
    await cycle.synchroniserPosteMaitre();
    expect(await lireFichesTable(TABLE)).toEqual([]);
    expect(serveur.snapshots).toHaveLength(0);

    await cycle.synchroniserPosteMaitre();
    expect((await lireFichesTable(TABLE)).map((f) => f.id)).toEqual(['p1', 'p2']);
    expect(await lireEcrituresEcartees()).toEqual([]);
    expect(serveur.snapshots).toHaveLength(1);
  });

  it('les écritures mises de côté s’ajoutent d’un cycle à l’autre jusqu’à ce que le propriétaire efface la liste', async () => {
    const cycle = nouveauCycle();
    for (const id of ['a', 'b']) {
      serveur.mutations = [{ op_uuid: id, type: 'delete', table: 'inconnue', id, utilisateur: 'awa' }];
      await cycle.synchroniserPosteMaitre();
    }
    expect((await lireEcrituresEcartees()).map((e) => e.mutation.id)).toEqual(['a', 'b']);
    await effacerEcrituresEcartees();
    expect(await lireEcrituresEcartees()).toEqual([]);
    expect((await journal()).map((e) => e[2])).toEqual(['inconnue:a', 'inconnue:b']);
  });
});

describe('un tirage encore en route quand le partage s’arrête', () => {
  it('applique ce qu’il apporte mais ne touche pas à l’état du serveur et ne publie rien', async () => {
    let liberer: () => void = () => undefined;
    serveur.avantTirage = () => new Promise<void>((r) => (liberer = r));
    serveur.mutations = [upsert('p1', 'awa')];
    serveur.invitations_maj = [{ code: '444444', statut: 'consommee', cree_le: '2026-12-14T10:00:00Z' }];
    serveur.sessions = [{ token: 't1' }];
    serveur.demandes = [{ id: 'd1', nom_complet: 'Awa' }];
    const cycle = nouveauCycle().synchroniserPosteMaitre();
    await vi.waitFor(() => expect(commandesRecues(serveur)).toContain('tirer_mutations_wifi'));
    const arrete = { ...etatServeurWifiParDefaut, actif: false, sessions: [], demandes: [] };
    etat.etatServeurWifi = arrete;
    liberer();
    await cycle;
    expect(etat.etatServeurWifi).toBe(arrete);
    expect(serveur.snapshots).toHaveLength(0);
    expect(await lireFiche(TABLE, 'p1')).toBeDefined();
    expect(etat.invitationsEquipe).toMatchObject([{ code: '444444', statut: 'consommee' }]);
  });
});

describe('jamais deux cycles à la fois', () => {
  it('un changement local pendant un cycle en demande un seul de plus ; un tic pendant un cycle est sauté', async () => {
    let liberer: () => void = () => undefined;
    let enVol = 0;
    let maxEnVol = 0;
    serveur.avantTirage = () => {
      enVol += 1;
      maxEnVol = Math.max(maxEnVol, enVol);
      return new Promise<void>((r) => (liberer = () => { enVol -= 1; r(); }));
    };
    const enCours = { current: false };
    const cycle = creerCyclePartage(racine, enCours);
    const premier = cycle.tic();
    await vi.waitFor(() => expect(enVol).toBe(1));
    expect(enCours.current).toBe(true);
    const demandes = [cycle.synchroniserPosteMaitre(), cycle.synchroniserPosteMaitre(), cycle.tic()];
    liberer();
    await vi.waitFor(() => expect(enVol).toBe(1));
    liberer();
    await Promise.all([premier, ...demandes]);
    const tirages = serveur.invoke.mock.calls.filter((appel) => appel[0] === 'tirer_mutations_wifi');
    expect(tirages).toHaveLength(2);
    expect(maxEnVol).toBe(1);
    expect(enCours.current).toBe(false);
  });

  it('un travail hors cycle attend la fin du cycle en cours', async () => {
    let liberer: () => void = () => undefined;
    serveur.avantTirage = () => new Promise<void>((r) => (liberer = r));
    const ordre: string[] = [];
    const cycle = nouveauCycle();
    const enCours = cycle.tic().then(() => ordre.push('cycle'));
    await vi.waitFor(() => expect(serveur.invoke).toHaveBeenCalled());
    const travail = cycle.exclusif(async () => ordre.push('travail'));
    liberer();
    await Promise.all([enCours, travail]);
    expect(ordre).toEqual(['cycle', 'travail']);
  });
});

describe('une écriture tirée faite sur une copie que cet ordinateur a changée depuis', () => {
  const CODE = 'PAR-2026-0412';
  const RAISON = `la fiche Parcelle cultivée « ${CODE} » a été modifiée sur cet ordinateur entre-temps ; la version de cet ordinateur est gardée`;
  let cycle: ReturnType<typeof nouveauCycle>;
  let numero = 0;

  /** The record the LAN server's copy holds under `id`: the last snapshot's, then the writes still queued over it. */
  function copieServeur(id: string): ObjetWifi | undefined {
    let copie = dernierSnapshot().tables[TABLE].find((f) => f.id === id);
    for (const m of serveur.mutations) {
      if (m.type === 'upsert' && (m.record as ObjetWifi).id === id) copie = m.record as ObjetWifi;
      if (m.type === 'delete' && m.id === id) copie = undefined;
    }
    return copie;
  }

  /**
   * A collaborator's write as the LAN server takes it: stamped over its copy (the last
   * snapshot, then the writes still queued), whose record under that id it names.
   */
  function accepter(auteur: string, id: string, changement: ObjetWifi): ObjetWifi {
    const copie = copieServeur(id);
    numero += 1;
    const op = `op-${auteur}-${numero}`;
    const mutation = {
      op_uuid: op,
      type: 'upsert',
      table: TABLE,
      record: { ...copie, ...changement, id, op_uuid: op, version_enregistrement: Number(copie?.version_enregistrement ?? 0) + 1 },
      utilisateur: auteur,
      op_uuid_remplace: copie === undefined ? null : String(copie.op_uuid ?? ''),
    };
    serveur.mutations.push(mutation);
    return mutation;
  }

  /** A collaborator's delete as the LAN server takes it, naming the record its copy held under that id. */
  function supprimer(auteur: string, id: string): ObjetWifi {
    const copie = copieServeur(id);
    numero += 1;
    const mutation = {
      op_uuid: `op-${auteur}-${numero}`,
      type: 'delete',
      table: TABLE,
      id,
      utilisateur: auteur,
      op_uuid_remplace: copie === undefined ? null : String(copie.op_uuid ?? ''),
    };
    serveur.mutations.push(mutation);
    return mutation;
  }

  /** The owner's save from the record's form: a new operation over the stored record. */
  const modifierIci = (id: string, nom_parcelle: string) => fiches.enregistrerFiche(TABLE, { id, nom_parcelle }, 'patron');
  const nom = async (id: string) => (await lireFiche(TABLE, id))?.nom_parcelle;
  const ecartees = async () => (await journal()).filter((e) => e[1] === 'ECRITURE_WIFI_ECARTEE');

  beforeEach(async () => {
    cycle = nouveauCycle();
    await fiches.enregistrerFiche(TABLE, { id: 'p1', code_parcelle: CODE, nom_parcelle: 'Bas-fond nord' }, 'patron');
    await fiches.enregistrerFiche(TABLE, { id: 'p2', code_parcelle: 'PAR-2026-0413', nom_parcelle: 'Colline est' }, 'patron');
    await cycle.synchroniserPosteMaitre();
  });

  it('la version du propriétaire reste ; l’écriture est mise de côté avec sa raison, journalisée une fois, confirmée et remise une seule fois', async () => {
    await modifierIci('p1', 'Bas-fond drainé');
    const ecriture = accepter('awa', 'p1', { nom_parcelle: 'Bas-fond clôturé' });
    await cycle.synchroniserPosteMaitre();

    // Kept above the set-aside write's number, so that the phone's next edit from it meets a conflict on the server.
    expect(ecriture.record).toMatchObject({ version_enregistrement: 2 });
    expect(await lireFiche(TABLE, 'p1')).toMatchObject({ nom_parcelle: 'Bas-fond drainé', version_enregistrement: 3 });
    expect(await lireEcrituresEcartees()).toEqual([{ mutation: ecriture, raison: RAISON, auteur: 'awa', ecartee_le: expect.any(String) }]);
    expect((await journal()).slice(2)).toEqual([
      ['patron', 'MODIFICATION', `${TABLE}:p1`, 'version=2'],
      ['awa', 'ECRITURE_WIFI_ECARTEE', `${TABLE}:p1`, RAISON],
    ]);
    expect(serveur.confirmations.at(-1)).toEqual([ecriture.op_uuid]);
    expect(serveur.mutations).toEqual([]);
    // The owner's version goes back to the server, and the set-aside write is never replayed over it.
    expect(dernierSnapshot().tables[TABLE].find((f) => f.id === 'p1')).toMatchObject({ nom_parcelle: 'Bas-fond drainé', version_enregistrement: 3 });
    expect(dernierSnapshot()).toMatchObject({ operations_lan_appliquees: [ecriture.op_uuid] });

    await cycle.synchroniserPosteMaitre();
    expect(await ecartees()).toHaveLength(1);
    expect(serveur.confirmations).toHaveLength(1);
  });

  it.each<[string, () => ObjetWifi]>([
    ['une modification', () => accepter('awa', 'p1', { nom_parcelle: 'Bas-fond clôturé' })],
    ['une suppression', () => supprimer('awa', 'p1')],
  ])('%s remise à nouveau avant d’être confirmée n’est ni appliquée ni mise de côté une seconde fois', async (_cas, envoyer) => {
    await modifierIci('p1', 'Bas-fond drainé');
    const ecriture = envoyer();
    serveur.echecs.confirmer_mutations_wifi = 'programme arrêté';
    await cycle.synchroniserPosteMaitre();
    delete serveur.echecs.confirmer_mutations_wifi;
    await nouveauCycle().synchroniserPosteMaitre();

    expect(await nom('p1')).toBe('Bas-fond drainé');
    expect(await lireEcrituresEcartees()).toHaveLength(1);
    expect(await ecartees()).toHaveLength(1);
    expect(serveur.confirmations.at(-1)).toEqual([ecriture.op_uuid]);
    expect(serveur.mutations).toEqual([]);
  });

  describe('une suppression tirée', () => {
    const RAISON_SUPPRESSION = `la fiche Parcelle cultivée « ${CODE} » a été modifiée sur cet ordinateur entre-temps ; sa suppression n'est pas appliquée et la version de cet ordinateur est gardée`;
    const tombstonesPubliees = () => (dernierSnapshot() as unknown as { tombstones: ObjetWifi[] }).tombstones.map((t) => t.id);

    it('faite sur la copie d’avant un changement du propriétaire : la fiche reste, la suppression est mise de côté avec sa raison, journalisée une fois, confirmée', async () => {
      await modifierIci('p1', 'Bas-fond drainé');
      const gardee = await lireFiche(TABLE, 'p1');
      const suppression = supprimer('awa', 'p1');
      expect(suppression.op_uuid_remplace).toBe(dernierSnapshot().tables[TABLE].find((f) => f.id === 'p1')?.op_uuid);
      await cycle.synchroniserPosteMaitre();

      expect(await lireFiche(TABLE, 'p1')).toEqual(gardee);
      expect(await lireTombstones()).toEqual([]);
      expect(await lireEcrituresEcartees()).toEqual([{ mutation: suppression, raison: RAISON_SUPPRESSION, auteur: 'awa', ecartee_le: expect.any(String) }]);
      expect((await journal()).slice(2)).toEqual([
        ['patron', 'MODIFICATION', `${TABLE}:p1`, 'version=2'],
        ['awa', 'ECRITURE_WIFI_ECARTEE', `${TABLE}:p1`, RAISON_SUPPRESSION],
      ]);
      expect(serveur.confirmations.at(-1)).toEqual([suppression.op_uuid]);
      expect(serveur.mutations).toEqual([]);
      // The owner's version goes back to the server without a marker, and the delete is never replayed over it.
      expect(dernierSnapshot().tables[TABLE].find((f) => f.id === 'p1')).toMatchObject({ nom_parcelle: 'Bas-fond drainé' });
      expect(tombstonesPubliees()).toEqual([]);
      expect(dernierSnapshot()).toMatchObject({ operations_lan_appliquees: [suppression.op_uuid] });

      await cycle.synchroniserPosteMaitre();
      expect(await ecartees()).toHaveLength(1);
      expect(serveur.confirmations).toHaveLength(1);
    });

    it('faite sur la fiche que le serveur partageait, que personne n’a changée : appliquée comme aujourd’hui', async () => {
      const suppression = supprimer('awa', 'p1');
      await cycle.synchroniserPosteMaitre();

      expect(await lireFiche(TABLE, 'p1')).toBeUndefined();
      expect(await lireTombstones()).toMatchObject([{ table: TABLE, id: 'p1', deleted_by: 'awa' }]);
      expect((await journal()).slice(2)).toEqual([['awa', 'SUPPRESSION_GROUPEE', TABLE, 'nb=1']]);
      expect(await lireEcrituresEcartees()).toEqual([]);
      expect(serveur.confirmations.at(-1)).toEqual([suppression.op_uuid]);
      expect(dernierSnapshot().tables[TABLE].map((f) => f.id)).toEqual(['p2']);
      expect(tombstonesPubliees()).toEqual(['p1']);
    });

    it.each<[string, () => ObjetWifi[]]>([
      ['une modification du téléphone puis sa suppression', () => [accepter('awa', 'p1', { nom_parcelle: 'Bas-fond clôturé' }), supprimer('awa', 'p1')]],
      ['deux suppressions de deux téléphones, la seconde sur une copie qui n’a plus la fiche', () => [supprimer('awa', 'p1'), supprimer('moussa', 'p1')]],
    ])('posée sur une écriture mise de côté, elle est mise de côté aussi : %s', async (_cas, envoyer) => {
      await modifierIci('p1', 'Bas-fond drainé');
      const ecritures = envoyer();
      await cycle.synchroniserPosteMaitre();

      expect(await nom('p1')).toBe('Bas-fond drainé');
      expect(await lireTombstones()).toEqual([]);
      expect((await lireEcrituresEcartees()).map((e) => e.mutation.op_uuid)).toEqual(ecritures.map((e) => e.op_uuid));
      expect(await ecartees()).toHaveLength(2);
      expect(serveur.mutations).toEqual([]);
      expect(dernierSnapshot().tables[TABLE].find((f) => f.id === 'p1')).toMatchObject({ nom_parcelle: 'Bas-fond drainé' });
    });
  });

  it.each([
    ['dans le même lot', false],
    ['dans le lot suivant, acceptée avant que l’instantané du propriétaire atteigne le serveur', true],
  ])('une seconde écriture du téléphone posée sur la première est mise de côté aussi : %s', async (_cas, lotSuivant) => {
    await modifierIci('p1', 'Bas-fond drainé');
    const premiere = accepter('awa', 'p1', { nom_parcelle: 'Bas-fond clôturé' });
    const seconde = accepter('awa', 'p1', { nom_parcelle: 'Bas-fond clôturé et planté' });
    expect(seconde.op_uuid_remplace).toBe(premiere.op_uuid);
    if (lotSuivant) {
      serveur.mutations = [premiere];
      await cycle.synchroniserPosteMaitre();
      serveur.mutations.push(seconde);
    }
    await cycle.synchroniserPosteMaitre();

    expect(await lireFiche(TABLE, 'p1')).toMatchObject({ nom_parcelle: 'Bas-fond drainé', version_enregistrement: 4 });
    expect((await lireEcrituresEcartees()).map((e) => e.mutation.op_uuid)).toEqual([premiere.op_uuid, seconde.op_uuid]);
    expect(await ecartees()).toHaveLength(2);
    expect(serveur.mutations).toEqual([]);
    expect(dernierSnapshot().tables[TABLE].find((f) => f.id === 'p1')).toMatchObject({ nom_parcelle: 'Bas-fond drainé' });
  });

  const sansConflit: [string, () => Promise<unknown>, Record<string, string | undefined>][] = [
    [
      'une fiche changée d’un seul côté',
      async () => {
        await modifierIci('p2', 'Colline est drainée');
        accepter('awa', 'p1', { nom_parcelle: 'Bas-fond clôturé' });
      },
      { p1: 'Bas-fond clôturé', p2: 'Colline est drainée' },
    ],
    [
      'les enregistrements successifs du propriétaire, puis une écriture sur la version publiée',
      async () => {
        await modifierIci('p1', 'Bas-fond drainé');
        await cycle.synchroniserPosteMaitre();
        await modifierIci('p1', 'Bas-fond drainé et chaulé');
        await modifierIci('p1', 'Bas-fond drainé, chaulé et planté');
        await cycle.synchroniserPosteMaitre();
        accepter('awa', 'p1', { nom_parcelle: 'Bas-fond clôturé' });
      },
      { p1: 'Bas-fond clôturé' },
    ],
    [
      'une écriture appliquée, remise de nouveau après que le propriétaire a changé la fiche',
      async () => {
        accepter('awa', 'p1', { nom_parcelle: 'Bas-fond clôturé' });
        serveur.echecs.confirmer_mutations_wifi = 'programme arrêté';
        await cycle.synchroniserPosteMaitre();
        delete serveur.echecs.confirmer_mutations_wifi;
        await modifierIci('p1', 'Bas-fond drainé');
      },
      { p1: 'Bas-fond drainé' },
    ],
    [
      'deux écritures d’un téléphone sur la même fiche, tirées dans un lot',
      async () => {
        accepter('awa', 'p1', { nom_parcelle: 'Bas-fond clôturé' });
        accepter('awa', 'p1', { nom_parcelle: 'Bas-fond clôturé et planté' });
      },
      { p1: 'Bas-fond clôturé et planté' },
    ],
    [
      'une écriture sur la version que le propriétaire a publiée, venue d’un autre collaborateur',
      async () => {
        accepter('moussa', 'p1', { nom_parcelle: 'Bas-fond de Moussa' });
        await cycle.synchroniserPosteMaitre();
        accepter('awa', 'p1', { nom_parcelle: 'Bas-fond clôturé' });
      },
      { p1: 'Bas-fond clôturé' },
    ],
    ['une fiche créée sur le téléphone', async () => accepter('awa', 'p3', { nom_parcelle: 'Plateau sud' }), { p3: 'Plateau sud' }],
    [
      'une écriture d’un serveur plus ancien, qui ne nomme pas la fiche remplacée : appliquée comme elle vient',
      async () => {
        await modifierIci('p1', 'Bas-fond drainé');
        delete accepter('awa', 'p1', { nom_parcelle: 'Bas-fond clôturé' }).op_uuid_remplace;
      },
      { p1: 'Bas-fond clôturé' },
    ],
    [
      'une suppression d’un serveur plus ancien, qui ne nomme pas la fiche supprimée : appliquée comme elle vient',
      async () => {
        await modifierIci('p1', 'Bas-fond drainé');
        serveur.mutations.push({ op_uuid: 'op-suppression', type: 'delete', table: TABLE, id: 'p1', utilisateur: 'moussa' });
      },
      { p1: undefined },
    ],
    [
      'une suppression sur la version que le propriétaire a publiée après ses changements',
      async () => {
        await modifierIci('p1', 'Bas-fond drainé');
        await cycle.synchroniserPosteMaitre();
        await modifierIci('p2', 'Colline est drainée');
        supprimer('awa', 'p1');
      },
      { p1: undefined, p2: 'Colline est drainée' },
    ],
    [
      'une modification du téléphone puis sa suppression, tirées dans un lot',
      async () => {
        accepter('awa', 'p1', { nom_parcelle: 'Bas-fond clôturé' });
        supprimer('awa', 'p1');
      },
      { p1: undefined },
    ],
    [
      'une suppression appliquée, remise de nouveau après que le propriétaire a recréé la fiche',
      async () => {
        supprimer('awa', 'p1');
        serveur.echecs.confirmer_mutations_wifi = 'programme arrêté';
        await cycle.synchroniserPosteMaitre();
        delete serveur.echecs.confirmer_mutations_wifi;
        await modifierIci('p1', 'Bas-fond replanté');
      },
      { p1: 'Bas-fond replanté' },
    ],
    ['une suppression d’une fiche que ni le serveur ni cet ordinateur ne détient', async () => supprimer('awa', 'p9'), { p9: undefined, p1: 'Bas-fond nord' }],
  ];
  it.each(sansConflit)('rien n’est mis de côté : %s', async (_cas, scenario, attendus) => {
    await scenario();
    await cycle.synchroniserPosteMaitre();
    for (const [id, attendu] of Object.entries(attendus)) expect(await nom(id)).toBe(attendu);
    expect(await lireEcrituresEcartees()).toEqual([]);
    expect(await ecartees()).toEqual([]);
    expect(serveur.mutations).toEqual([]);
  });
});
