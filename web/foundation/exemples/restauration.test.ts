import 'fake-indexeddb/auto';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { deuxPostes } from '../essais/deuxPostes';
import { fichesAvecMarqueur } from '../essais/fichesAvecMarqueur';
import { verifierJournal } from '../journal/journal';
import { lireEntreesJournal } from '../journal/lectureJournal';
import { historiqueApres } from '../modules/historique';
import type { ContenuSauvegarde } from '../sauvegarde/sauvegarde';
import { baseLocale } from '../store/base';
import { enregistrerFiche, supprimerFiches } from '../store/fiches';
import { lireTombstones } from '../store/tombstones';
import { lireFiche, lireFichesTable } from '../store/fichesBrutes';
import { CLE_STRUCTURE, CLE_TOMBSTONES, structureParDefaut } from '../store/types';
import { restaurerSauvegarde } from './restauration';

const PARCELLES = 'parcelles_terres_vives';
const TRAVAUX = 'travaux_main_oeuvre_domaine';
const RECOLTES = 'recoltes_terres_vives';
const VENTES = 'ventes_tresorerie_terres_vives';

const structure = { ...structureParDefaut, nomOrganisme: 'Ferme restaurée' };

function contenu(tables: Record<string, unknown>, avecStructure = true): ContenuSauvegarde {
  return {
    application: 'com.talmor.terres_vives',
    exporte_le: '2026-06-01T10:00:00.000Z',
    ...(avecStructure ? { structure } : {}),
    ...tables,
  } as ContenuSauvegarde;
}

const ficheSauvee = {
  id: 'p9',
  nom_parcelle: 'Colline',
  op_uuid: 'op-ancien',
  version_enregistrement: 7,
  cree_le: '2025-01-01T00:00:00.000Z',
  modifie_le: '2025-02-01T00:00:00.000Z',
  est_exemple: false,
  est_formation: false,
};

/** Everything a failed restore must leave as it was. */
async function etatBase() {
  const tables = await Promise.all(baseLocale.tables.map(async (table) => [table.name, await table.toArray()]));
  return Object.fromEntries(tables);
}

beforeEach(async () => {
  await Promise.all(baseLocale.tables.map((table) => table.clear()));
  await enregistrerFiche(PARCELLES, { id: 'p1', nom_parcelle: 'Ancienne' }, 'awa');
  await enregistrerFiche(TRAVAUX, { id: 't1' }, 'awa');
  await enregistrerFiche(VENTES, { id: 'v1' }, 'awa');
  await baseLocale.parametres.put({ cle: CLE_STRUCTURE, valeur: { ...structureParDefaut, nomOrganisme: 'Avant' } });
  await baseLocale.comptes.put({ id: 'c1' } as never);
});

describe('restaurerSauvegarde', () => {
  test('remplace les tables présentes, garde les autres, écrit la structure et journalise', async () => {
    const resultat = await restaurerSauvegarde(
      contenu({ [PARCELLES]: [ficheSauvee, { id: 12, nom_parcelle: 'Numérique' }], [TRAVAUX]: [], [RECOLTES]: 'pas une liste' }),
      'kofi',
    );
    expect(resultat).toEqual({ tablesRestaurees: 2, lignesRestaurees: 2, structure });
    expect(await baseLocale.tableFiches(PARCELLES).toArray()).toEqual([
      { id: '12', nom_parcelle: 'Numérique' },
      ficheSauvee,
    ]);
    expect(await baseLocale.tableFiches(TRAVAUX).count()).toBe(0);
    expect(await baseLocale.tableFiches(VENTES).count()).toBe(1);
    expect((await baseLocale.parametres.get(CLE_STRUCTURE))?.valeur).toEqual(structure);
    expect(await baseLocale.comptes.count()).toBe(1);
    expect(await baseLocale.journal.orderBy('sequence').last()).toMatchObject({
      utilisateur: 'kofi',
      action: 'RESTAURATION_SAUVEGARDE',
      cible: 'base_locale',
      details: 'tables=2;lignes=2',
    });
    expect(await verifierJournal()).toMatchObject({ intact: true });
  });

  test.each([
    ['absente', undefined],
    ['nulle', null],
    ['une liste', []],
  ])("une structure %s n'est pas écrite ni rendue", async (_cas, valeur) => {
    const resultat = await restaurerSauvegarde({ ...contenu({}, false), structure: valeur } as unknown as ContenuSauvegarde, 'kofi');
    expect(resultat).toEqual({ tablesRestaurees: 0, lignesRestaurees: 0 });
    expect((await baseLocale.parametres.get(CLE_STRUCTURE))?.valeur).toMatchObject({ nomOrganisme: 'Avant' });
  });

  test.each([
    ['sans id', { nom_parcelle: 'x' }, 2],
    ['à id vide', { id: '' }, 2],
    ['qui n’est pas un objet', 'texte', 2],
  ])('une fiche %s refuse toute la sauvegarde avant de toucher à la base', async (_cas, mauvaise, position) => {
    const avant = await etatBase();
    const envoi = restaurerSauvegarde(contenu({ [TRAVAUX]: [], [PARCELLES]: [ficheSauvee, mauvaise] }), 'kofi');
    await expect(envoi).rejects.toThrow(
      `Sauvegarde illisible : la fiche n° ${position} de la table « ${PARCELLES} » n'a pas d'identifiant.`,
    );
    expect(await etatBase()).toEqual(avant);
  });

  test("un contenu qui n'est pas un objet est refusé", async () => {
    await expect(restaurerSauvegarde(null as unknown as ContenuSauvegarde, 'kofi')).rejects.toThrow(
      "Sauvegarde illisible : son contenu n'est pas un objet.",
    );
  });

  test("une panne d'écriture au milieu (disque plein) laisse toute la base comme avant", async () => {
    const avant = await etatBase();
    const panne = () => {
      throw new DOMException('Quota dépassé', 'QuotaExceededError');
    };
    baseLocale.tableFiches(VENTES).hook('creating', panne);
    try {
      const envoi = restaurerSauvegarde(
        contenu({ [PARCELLES]: [ficheSauvee], [TRAVAUX]: [], [VENTES]: [{ id: 'v2' }] }),
        'kofi',
      );
      await expect(envoi).rejects.toThrow('Quota dépassé');
    } finally {
      baseLocale.tableFiches(VENTES).hook('creating').unsubscribe(panne);
    }
    expect(await etatBase()).toEqual(avant);
  });
});

describe('une fiche restaurée par-dessus son marqueur', () => {
  afterEach(async () => {
    expect(await fichesAvecMarqueur()).toEqual([]);
  });

  test('devient une nouvelle version faite de la sauvegardée et perd son marqueur, dans la transaction de la restauration', async () => {
    const autres = [
      { table: RECOLTES, id: 'p9', deleted_at: '2026-01-01T00:00:00.000Z', deleted_by: 'awa' },
      { table: PARCELLES, id: 'p8', deleted_at: '2026-01-01T00:00:00.000Z', deleted_by: 'awa' },
    ];
    await supprimerFiches(PARCELLES, ['p9'], 'awa');
    await baseLocale.meta.put({ cle: CLE_TOMBSTONES, valeur: [...(await lireTombstones()), ...autres] });
    vi.useFakeTimers({ toFake: ['Date'] });
    try {
      vi.setSystemTime(new Date('2026-06-02T09:00:00.000Z'));
      await restaurerSauvegarde(contenu({ [PARCELLES]: [ficheSauvee, { id: 'p1', nom_parcelle: 'Ancienne' }] }), 'kofi');
    } finally {
      vi.useRealTimers();
    }
    const restauree = await lireFiche(PARCELLES, 'p9');
    const operation = String(restauree?.op_uuid);
    expect(operation).toMatch(/^[0-9a-f-]{36}$/);
    expect(restauree).toEqual({
      ...ficheSauvee,
      op_uuid: operation,
      version_enregistrement: 8,
      modifie_le: '2026-06-02T09:00:00.000Z',
      historique: historiqueApres(ficheSauvee, operation),
    });
    // A record restored without a marker is put as saved; the other markers stay.
    expect(await lireFiche(PARCELLES, 'p1')).toEqual({ id: 'p1', nom_parcelle: 'Ancienne' });
    expect(await lireTombstones()).toEqual(autres);
    expect((await lireEntreesJournal()).map((entree) => entree.action)).toEqual(['CREATION', 'CREATION', 'CREATION', 'SUPPRESSION_GROUPEE', 'RESTAURATION_SAUVEGARDE']);
  });

  test('une panne de la restauration laisse aussi le marqueur', async () => {
    await supprimerFiches(PARCELLES, ['p9'], 'awa');
    const avant = await etatBase();
    const panne = () => {
      throw new DOMException('Quota dépassé', 'QuotaExceededError');
    };
    baseLocale.meta.hook('updating', panne);
    try {
      await expect(restaurerSauvegarde(contenu({ [PARCELLES]: [ficheSauvee] }), 'kofi')).rejects.toThrow('Quota dépassé');
    } finally {
      baseLocale.meta.hook('updating').unsubscribe(panne);
    }
    expect(await etatBase()).toEqual(avant);
  });

  // The owner deletes a plot, then restores a backup that holds it; the other computer
  // held the plot still, or had taken the deletion from an earlier package.
  test.each([
    ['l’autre ordinateur la tient encore', false, { misAJour: 1, ajoutes: 0, revenues: 0, supprimes: 0 }],
    ['l’autre ordinateur l’a supprimée aussi', true, { misAJour: 0, ajoutes: 1, revenues: 1, supprimes: 0 }],
  ])('un échange aller-retour qui suit la garde des deux côtés : %s', async (_cas, suppressionPartagee, bilanAutre) => {
    const postes = deuxPostes();
    const sauvegarde = contenu({ [PARCELLES]: await lireFichesTable(PARCELLES) });
    await postes.allerRetour('A');
    await postes.sur('A', () => supprimerFiches(PARCELLES, ['p1'], 'awa'));
    if (suppressionPartagee) await postes.allerRetour('A');
    await postes.sur('A', () => restaurerSauvegarde(sauvegarde, 'awa'));

    const [chezB, chezA] = await postes.allerRetour('A');
    expect(chezB).toMatchObject({ ...bilanAutre, conflits: [] });
    expect(chezA).toMatchObject({ ajoutes: 0, misAJour: 0, supprimes: 0, conflits: [] });
    const restauree = await postes.sur('A', () => lireFiche(PARCELLES, 'p1'));
    expect(restauree).toMatchObject({ nom_parcelle: 'Ancienne', version_enregistrement: 2 });
    for (const poste of ['A', 'B'] as const) {
      expect(await postes.sur(poste, () => lireFiche(PARCELLES, 'p1'))).toEqual(restauree);
      expect(await postes.sur(poste, fichesAvecMarqueur)).toEqual([]);
    }
  });
});
