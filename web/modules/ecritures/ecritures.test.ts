import 'fake-indexeddb/auto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { lireFichesTable } from '../../foundation/store/fichesBrutes';
import { viderBase } from '../../foundation/essais/viderBase';
import * as fiches from '../../foundation/store/fiches';
import { enregistrerFiche, releverVersion } from '../../foundation/store/fiches';
import { ecrireListeTombstones, lireTombstones, MAX_TOMBSTONES } from '../../foundation/store/tombstones';
import { estampilleStore } from '../../foundation/modules/enveloppe';
import { fusionnerPaquetStocke } from '../../foundation/synchro/fusionStockee';
import { fichesAvecMarqueur } from '../../foundation/essais/fichesAvecMarqueur';
import { moduleVentes } from '../../foundation/modules/ventes';
import type { DemandeEcriture, ResultatEcriture } from '../types';
import { verifierJournal } from '../../foundation/journal/journal';
import { lireEntreesJournal } from '../../foundation/journal/lectureJournal';
import { panneMagasinApres } from '../essais/fichesModules';
import { appliquerEnregistrement, appliquerEnregistrements, supprimerEnregistrements, type RouteEcriture } from './ecritures';
import { messagesEcriture } from './messages';

const TABLE = moduleVentes.table;
const proprietaire: RouteEcriture = { utilisateur: 'awa', modeFormation: false };

beforeEach(async () => {
  await viderBase();
});
afterEach(() => vi.restoreAllMocks());

/** A collaborator's shell that answers each request in turn and records them. */
function collaborateur(...reponses: ResultatEcriture[]) {
  const demandes: DemandeEcriture[] = [];
  const onMutationExterne = vi.fn(async (demande: DemandeEcriture) => {
    demandes.push(demande);
    return reponses.shift() ?? { ok: true };
  });
  return { demandes, route: { utilisateur: 'binta', modeFormation: false, onMutationExterne } satisfies RouteEcriture };
}

describe('enregistrement sur le poste du propriétaire', () => {
  afterEach(async () => {
    expect(await fichesAvecMarqueur()).toEqual([]);
  });

  it('passe par le magasin et son journal, sans message', async () => {
    const resultat = await appliquerEnregistrement(proprietaire, TABLE, { num_bordereau: 'V-1' });
    expect(resultat).toEqual({ ok: true, record: expect.objectContaining({ num_bordereau: 'V-1', version_enregistrement: 1 }) });
    expect((await lireEntreesJournal()).length).toBe(1);
  });

  it('une modification faite sur une version plus ancienne n’écrit rien et part à la fenêtre de conflit', async () => {
    const premiere = await enregistrerFiche(TABLE, { num_bordereau: 'V-1', client: 'Kaya' }, 'awa');
    const stockee = await enregistrerFiche(TABLE, { id: premiere.id, num_bordereau: 'V-1b' }, 'binta');
    const journal = (await lireEntreesJournal()).length;
    const onConflitSync = vi.fn(async () => true);
    const formulaire = { id: premiere.id, num_bordereau: 'V-1', client: 'Kaya SARL' };
    const resultat = await appliquerEnregistrement({ ...proprietaire, onConflitSync }, TABLE, formulaire, 1, String(premiere.op_uuid));
    expect(resultat).toEqual({ ok: false, conflit: true, message: messagesEcriture.conflit });
    expect(onConflitSync).toHaveBeenCalledWith({
      table: TABLE,
      id: premiere.id,
      // The form's content over the stored record, at the version the form opened on.
      local: { ...stockee, ...formulaire, version_enregistrement: 1 },
      distant: stockee,
      source: 'wifi',
    });
    expect(await lireFichesTable(TABLE)).toEqual([stockee]);
    expect((await lireEntreesJournal()).length).toBe(journal);
  });

  it('un conflit que l’appareil n’a pas pu garder laisse le formulaire ouvert et le dit', async () => {
    const stockee = await enregistrerFiche(TABLE, { num_bordereau: 'V-1' }, 'awa');
    await enregistrerFiche(TABLE, { id: stockee.id, num_bordereau: 'V-1b' }, 'binta');
    const onConflitSync = vi.fn(async () => false);
    const resultat = await appliquerEnregistrement({ ...proprietaire, onConflitSync }, TABLE, { id: stockee.id, num_bordereau: 'V-1c' }, 1);
    expect(onConflitSync).toHaveBeenCalledTimes(1);
    expect(resultat).toEqual({ ok: false, message: messagesEcriture.conflitNonGarde });
    expect(await lireFichesTable(TABLE)).toMatchObject([{ num_bordereau: 'V-1b', version_enregistrement: 2 }]);
  });

  it('une version seulement relevée depuis l’ouverture du formulaire (même opération) s’enregistre sans conflit', async () => {
    const ouverte = await enregistrerFiche(TABLE, { num_bordereau: 'V-1' }, 'awa');
    // The sharing cycle set aside a collaborator's write of version 1 and raised the kept one above it.
    await releverVersion(TABLE, ouverte.id, 1);
    const onConflitSync = vi.fn(async () => true);
    const record = { id: ouverte.id, num_bordereau: 'V-1c' };
    const resultat = await appliquerEnregistrement({ ...proprietaire, onConflitSync }, TABLE, record, 1, String(ouverte.op_uuid));
    expect(onConflitSync).not.toHaveBeenCalled();
    expect(resultat).toMatchObject({ ok: true, record: { num_bordereau: 'V-1c', version_enregistrement: 3 } });
  });

  it('la modification d’un autre ordinateur importée par-dessus une version relevée : le formulaire ouvert avant rencontre un conflit', async () => {
    const copie = await enregistrerFiche(TABLE, { num_bordereau: 'V-1' }, 'awa');
    // The other computer's edit, made from its copy at version 1: its version 2.
    const labas = estampilleStore({ num_bordereau: 'V-1 (B)' }, { id: copie.id, operation: 'op-b' }, copie, new Date().toISOString(), false);
    // The sharing cycle set aside a collaborator's write of version 3 and raised the kept version above it.
    await releverVersion(TABLE, copie.id, 3);
    const [ouverte] = await lireFichesTable(TABLE);
    expect(ouverte).toMatchObject({ version_enregistrement: 4, op_uuid: copie.op_uuid });
    expect(await fusionnerPaquetStocke(new Map([[TABLE, [labas]]]), [], 'awa')).toMatchObject({ misAJour: 1, conflits: [] });
    // Its number stays above the one the form opened on.
    expect(await lireFichesTable(TABLE)).toMatchObject([{ op_uuid: 'op-b', version_enregistrement: 5 }]);

    const onConflitSync = vi.fn(async () => true);
    const formulaire = { id: copie.id, num_bordereau: 'V-1 (A)' };
    const resultat = await appliquerEnregistrement({ ...proprietaire, onConflitSync }, TABLE, formulaire, 4, String(ouverte.op_uuid));
    expect(resultat).toEqual({ ok: false, conflit: true, message: messagesEcriture.conflit });
    expect(onConflitSync).toHaveBeenCalledWith(expect.objectContaining({ distant: expect.objectContaining({ num_bordereau: 'V-1 (B)' }) }));
    expect(await lireFichesTable(TABLE)).toMatchObject([{ num_bordereau: 'V-1 (B)', op_uuid: 'op-b' }]);
  });

  it('sans fenêtre de conflit, le refus garde le formulaire ouvert', async () => {
    const stockee = await enregistrerFiche(TABLE, { num_bordereau: 'V-1' }, 'awa');
    await enregistrerFiche(TABLE, { id: stockee.id, num_bordereau: 'V-1b' }, 'binta');
    const resultat = await appliquerEnregistrement(proprietaire, TABLE, { id: stockee.id, num_bordereau: 'V-1c' }, 1);
    expect(resultat).toEqual({ ok: false, message: messagesEcriture.conflit });
    expect(await lireFichesTable(TABLE)).toMatchObject([{ num_bordereau: 'V-1b', version_enregistrement: 2 }]);
  });

  it.each<[string, RouteEcriture, number | undefined, number]>([
    ['une nouvelle fiche', proprietaire, undefined, 3],
    ['la version stockée', proprietaire, 2, 3],
    ['une version au-dessus de la stockée', proprietaire, 5, 3],
    ['une version ancienne en formation', { ...proprietaire, modeFormation: true }, 1, 3],
  ])('enregistrée sans conflit : %s', async (_cas, route, base, version) => {
    const stockee = await enregistrerFiche(TABLE, { num_bordereau: 'V-1' }, 'awa');
    await enregistrerFiche(TABLE, { id: stockee.id, num_bordereau: 'V-1b' }, 'awa');
    const onConflitSync = vi.fn(async () => true);
    const record = base === undefined ? { num_bordereau: 'V-2' } : { id: stockee.id, num_bordereau: 'V-1c' };
    const resultat = await appliquerEnregistrement({ ...route, onConflitSync }, TABLE, record, base);
    expect(resultat.ok).toBe(true);
    expect(onConflitSync).not.toHaveBeenCalled();
    if (base !== undefined) expect(resultat.record).toMatchObject({ num_bordereau: 'V-1c', version_enregistrement: version });
  });

  it('une écriture qui échoue dans le magasin est un refus en français, rien n’est écrit', async () => {
    vi.spyOn(fiches, 'enregistrerFiche').mockRejectedValue(new Error('QuotaExceededError'));
    const resultat = await appliquerEnregistrement(proprietaire, TABLE, { num_bordereau: 'V-1' });
    expect(resultat).toEqual({ ok: false, message: messagesEcriture.echecEnregistrementLocal });
    vi.restoreAllMocks();
    expect((await lireFichesTable(TABLE)).length).toBe(0);
  });

  it('en formation chez un collaborateur, l’écriture reste dans le magasin du navigateur', async () => {
    const { route } = collaborateur();
    const resultat = await appliquerEnregistrement({ ...route, modeFormation: true }, TABLE, { num_bordereau: 'F-1' });
    expect(resultat.record).toMatchObject({ est_formation: true });
    expect(route.onMutationExterne).not.toHaveBeenCalled();
    expect((await lireFichesTable(TABLE)).length).toBe(1);
  });
});

describe('enregistrement d’un collaborateur', () => {
  it('une nouvelle fiche part en version 1 sans version de base, avec son enveloppe', async () => {
    const { demandes, route } = collaborateur();
    await appliquerEnregistrement(route, TABLE, { num_bordereau: 'V-1' });
    const [demande] = demandes;
    expect(demande).not.toHaveProperty('base_version');
    expect(demande.type === 'upsert' && demande.record).toMatchObject({
      num_bordereau: 'V-1',
      version_enregistrement: 1,
      est_formation: false,
      id: expect.stringMatching(/^[0-9a-f-]{36}$/),
      modifie_le: expect.stringMatching(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/),
    });
  });

  it('une modification ouverte en version 3 part en version 4 avec la base 3 ; deux envois, deux opérations', async () => {
    const { demandes, route } = collaborateur();
    await appliquerEnregistrement(route, TABLE, { id: 'x', num_bordereau: 'V-1' }, 3);
    await appliquerEnregistrement(route, TABLE, { id: 'x', num_bordereau: 'V-1' }, 3);
    expect(demandes[0]).toMatchObject({ type: 'upsert', base_version: 3, record: { id: 'x', version_enregistrement: 4 } });
    const ops = demandes.map((demande) => demande.type === 'upsert' && demande.record.op_uuid);
    expect(ops[0]).not.toBe(ops[1]);
  });

  it.each<[string, number | undefined, string | undefined, Record<string, unknown>]>([
    ['une modification nomme la version ouverte par son opération', 3, 'op-v3', { base_version: 3, base_op_uuid: 'op-v3' }],
    ['une version sans opération (données anciennes) garde la règle des numéros', 3, undefined, { base_version: 3 }],
    ['une nouvelle fiche ne nomme aucune version', undefined, undefined, {}],
  ])('%s', async (_cas, base, operation, attendu) => {
    const { demandes, route } = collaborateur();
    await appliquerEnregistrement(route, TABLE, { id: 'x', num_bordereau: 'V-1' }, base, operation);
    const { type: _type, table: _table, record: _record, ...basee } = demandes[0] as Record<string, unknown>;
    expect(basee).toEqual(attendu);
  });

  it.each([
    ['un conflit', { ok: false, conflit: true }, { ok: false, conflit: true, message: messagesEcriture.conflit }],
    ['un envoi hors ligne', { ok: true, horsLigne: true }, { ok: true, horsLigne: true, message: messagesEcriture.horsLigne }],
    ['un refus', { ok: false }, { ok: false, message: messagesEcriture.refusEnregistrement }],
    ['un refus expliqué', { ok: false, message: 'Rôle Lecteur : refusé.' }, { ok: false, message: 'Rôle Lecteur : refusé.' }],
    ['un accord', { ok: true, record: { id: 'y' } }, { ok: true, record: { id: 'y' } }],
  ])('traduit %s', async (_cas, reponse: ResultatEcriture, attendu) => {
    const { route } = collaborateur(reponse);
    const resultat = await appliquerEnregistrement(route, TABLE, { num_bordereau: 'V-1' });
    expect(resultat).toMatchObject(attendu);
    expect(Object.keys(resultat).sort()).toEqual(Object.keys(attendu).concat(reponse.horsLigne ? ['record'] : []).sort());
  });

  it('un envoi qui lève une exception n’est jamais compté comme enregistré', async () => {
    const route: RouteEcriture = { utilisateur: 'b', modeFormation: false, onMutationExterne: () => Promise.reject(new Error('x')) };
    expect(await appliquerEnregistrement(route, TABLE, {})).toEqual({ ok: false, message: messagesEcriture.echecEnvoi });
  });
});

describe('enregistrement de nouvelles fiches à la suite (import)', () => {
  const lignes = (n: number) => Array.from({ length: n }, (_, i) => ({ num_bordereau: `V-${i + 1}` }));

  it('sur le poste du propriétaire, par lots : chaque ligne écrite et journalisée, la progression après chaque lot', async () => {
    const progression: number[] = [];
    expect(await appliquerEnregistrements(proprietaire, TABLE, lignes(5), (n) => progression.push(n), 2)).toEqual({ ecrites: 5, refusees: 0 });
    expect(progression).toEqual([2, 4, 5]);
    expect((await lireFichesTable(TABLE)).length).toBe(5);
    expect(await verifierJournal()).toEqual({ intact: true, total: 5 });
  });

  it('un magasin qui échoue après 10 lignes arrête tout : ce n’est pas un refus ; le lot en échec est défait en entier', async () => {
    const reparer = panneMagasinApres(TABLE, 10);
    const bilan = await appliquerEnregistrements(proprietaire, TABLE, lignes(15), undefined, 4).finally(reparer);
    expect(bilan).toEqual({ ecrites: 8, refusees: 0, echec: 'base' });
    expect((await lireFichesTable(TABLE)).length).toBe(8);
    expect(await verifierJournal()).toEqual({ intact: true, total: 8 });
  });

  it('chez un collaborateur, une demande par ligne : refus et conflits comptés, l’import continue ; hors ligne compte comme écrit', async () => {
    const { demandes, route } = collaborateur({ ok: true }, { ok: false, message: 'Refusé.' }, { ok: false, conflit: true }, { ok: true, horsLigne: true });
    const progression: number[] = [];
    expect(await appliquerEnregistrements(route, TABLE, lignes(5), (n) => progression.push(n), 2)).toEqual({ ecrites: 3, refusees: 2 });
    expect(progression).toEqual([1, 2, 3, 4, 5]);
    expect(demandes).toHaveLength(5);
    expect(demandes.every((demande) => demande.type === 'upsert' && !('base_version' in demande))).toBe(true);
  });

  it('chez un collaborateur, un envoi qui lève une exception arrête l’import', async () => {
    let envois = 0;
    const onMutationExterne = vi.fn(async () => {
      envois += 1;
      if (envois === 3) throw new Error('réseau');
      return { ok: true };
    });
    const route: RouteEcriture = { utilisateur: 'b', modeFormation: false, onMutationExterne };
    expect(await appliquerEnregistrements(route, TABLE, lignes(5))).toEqual({ ecrites: 2, refusees: 0, echec: 'envoi' });
    expect(onMutationExterne).toHaveBeenCalledTimes(3);
  });
});

describe('suppressions', () => {
  afterEach(async () => {
    expect(await fichesAvecMarqueur()).toEqual([]);
  });

  it('sur le poste du propriétaire : une transaction, des marqueurs et une entrée de journal', async () => {
    const a = await enregistrerFiche(TABLE, { num_bordereau: 'A' }, 'awa');
    const b = await enregistrerFiche(TABLE, { num_bordereau: 'B' }, 'awa');
    expect(await supprimerEnregistrements(proprietaire, TABLE, [a.id, b.id])).toEqual({ etat: 'supprime', nombre: 2 });
    expect((await lireFichesTable(TABLE)).length).toBe(0);
    expect((await lireTombstones()).map((t) => t.id).sort()).toEqual([a.id, b.id].sort());
    expect((await lireEntreesJournal()).at(-1)).toMatchObject({ action: 'SUPPRESSION_GROUPEE', details: 'nb=2' });
  });

  it.each([
    ['hors formation', proprietaire, 'supprimerFiches'],
    ['en formation', { ...proprietaire, modeFormation: true }, 'supprimerFichesFormation'],
  ] as const)('un magasin qui échoue ne supprime rien et le dit : %s', async (_cas, route, suppression) => {
    const [a] = await fiches.enregistrerFiches(TABLE, [{ num_bordereau: 'A' }], 'awa', route.modeFormation);
    vi.spyOn(fiches, suppression).mockRejectedValue(new Error('AbortError'));
    expect(await supprimerEnregistrements(route, TABLE, [a.id])).toEqual({
      etat: 'echec',
      message: messagesEcriture.echecSuppressionLocale,
    });
    vi.restoreAllMocks();
    expect((await lireFichesTable(TABLE)).length).toBe(1);
  });

  // The list full, a real deletion's marker first: one marker written by training would push it out.
  it.each([
    ['sur le poste du propriétaire', false],
    ['chez un collaborateur, dans le magasin du navigateur', true],
  ])('en formation %s : seules les fiches de formation partent, sans marqueur ni entrée de journal', async (_cas, chezCollaborateur) => {
    const supprimee = await enregistrerFiche(TABLE, { num_bordereau: 'S' }, 'awa');
    await supprimerEnregistrements(proprietaire, TABLE, [supprimee.id]);
    const [reel] = await lireTombstones();
    const pleine = [reel, ...Array.from({ length: MAX_TOMBSTONES - 1 }, (_, i) => ({ ...reel, id: `m${i}` }))];
    await ecrireListeTombstones(pleine);
    const reelle = await enregistrerFiche(TABLE, { num_bordereau: 'R' }, 'awa');
    const essais = await fiches.enregistrerFiches(TABLE, [{ num_bordereau: 'F1' }, { num_bordereau: 'F2' }], 'eleve', true);
    const journal = (await lireEntreesJournal()).length;
    const envoi = vi.fn();
    const route: RouteEcriture = { ...proprietaire, modeFormation: true, ...(chezCollaborateur ? { onMutationExterne: envoi } : {}) };

    const ids = [...essais.map((fiche) => fiche.id), reelle.id];
    expect(await supprimerEnregistrements(route, TABLE, ids)).toEqual({ etat: 'supprime', nombre: 2 });
    expect(await lireFichesTable(TABLE)).toEqual([reelle]);
    expect(await lireTombstones()).toEqual(pleine);
    expect((await lireEntreesJournal()).length).toBe(journal);
    expect(envoi).not.toHaveBeenCalled();
  });

  it('chez un collaborateur, une demande par id et arrêt au premier refus', async () => {
    const { demandes, route } = collaborateur({ ok: true }, { ok: false, message: 'Session révoquée.' }, { ok: true });
    expect(await supprimerEnregistrements(route, TABLE, ['a', 'b', 'c'])).toEqual({ etat: 'refuse', message: 'Session révoquée.' });
    expect(demandes).toEqual([
      { type: 'delete', table: TABLE, id: 'a' },
      { type: 'delete', table: TABLE, id: 'b' },
    ]);
  });

  it('hors ligne, les suppressions comptent comme faites', async () => {
    const { route } = collaborateur({ ok: false, horsLigne: true }, { ok: true, horsLigne: true });
    expect(await supprimerEnregistrements(route, TABLE, ['a', 'b'])).toEqual({ etat: 'supprime', nombre: 2 });
  });

  it('un refus sans texte prend le message par défaut', async () => {
    const { route } = collaborateur({ ok: false });
    expect(await supprimerEnregistrements(route, TABLE, ['a'])).toEqual({ etat: 'refuse', message: messagesEcriture.refusSuppression });
  });
});
