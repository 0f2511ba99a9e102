import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, test } from 'vitest';
import { verifierJournal } from '../journal/journal';
import type { ContenuSauvegarde } from '../sauvegarde/sauvegarde';
import { baseLocale } from '../store/base';
import { enregistrerFiche, supprimerFiches } from '../store/fiches';
import { lireTombstones } from '../store/tombstones';
import { CLE_STRUCTURE, structureParDefaut } from '../store/types';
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
    await supprimerFiches(PARCELLES, ['p9'], 'awa');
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
    // The restored record whose id has a marker keeps it.
    expect((await lireTombstones()).map((m) => m.id)).toEqual(['p9']);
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
