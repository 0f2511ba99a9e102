import { describe, expect, test } from 'vitest';
import { formaterMontant } from '../pays/montant';
import { catalogueAttendu } from '../essais/catalogueAttendu';
import { moduleParId, moduleParTable, modulesMetier, tablesModules } from './catalogue';
import { appliquerCalculs } from './fiche';
import { afficherIndicateur } from './indicateurs';
import type { ValeursFiche } from './types';

const parId = (id: string) => modulesMetier.find((module) => module.id === id)!;

describe('modulesMetier', () => {
  test('lists the five modules in catalogue order with distinct tables', () => {
    expect(modulesMetier.map((module) => module.id)).toEqual(['module1', 'module2', 'module3', 'module4', 'module5']);
    expect(tablesModules).toEqual([
      'parcelles_terres_vives',
      'travaux_main_oeuvre_domaine',
      'intrants_hangar_terres_vives',
      'recoltes_terres_vives',
      'ventes_tresorerie_terres_vives',
    ]);
  });

  test('an unknown id gives the first module, an unknown table none', () => {
    expect(moduleParId('module4').table).toBe('recoltes_terres_vives');
    expect(moduleParId('module9')).toBe(modulesMetier[0]);
    expect(moduleParTable('ventes_tresorerie_terres_vives')?.id).toBe('module5');
    expect(moduleParTable('comptes')).toBeUndefined();
  });
});

describe.each(catalogueAttendu)('$id as the catalogue tables write it', (attendu) => {
  const module = parId(attendu.id);

  test('plain keys, columns and default sort', () => {
    expect({
      id: module.id,
      nom: module.nom,
      nomCourt: module.nomCourt,
      icone: module.icone,
      table: module.table,
      objetCentral: module.objetCentral,
      colonnes: module.colonnes,
      triDefaut: module.triDefaut,
    }).toEqual({
      id: attendu.id,
      nom: attendu.nom,
      nomCourt: attendu.nomCourt,
      icone: attendu.icone,
      table: attendu.table,
      objetCentral: attendu.objetCentral,
      colonnes: attendu.colonnes,
      triDefaut: attendu.triDefaut,
    });
  });

  test('fields in order: key, label, type, required, short, options', () => {
    const champs = module.champs.map((champ) => [
      champ.cle,
      champ.libelle,
      champ.type ?? 'texte',
      champ.obligatoire ?? false,
      champ.court ?? false,
      champ.options ?? [],
    ]);
    expect(champs).toEqual(attendu.champs);
  });

  test('only the plot code has its own default and only the balance is computed', () => {
    expect(module.champs.filter((champ) => champ.auto).map((champ) => champ.cle)).toEqual(
      attendu.id === 'module1' ? ['code_parcelle'] : [],
    );
    expect(module.champs.filter((champ) => champ.calcule).map((champ) => champ.cle)).toEqual(
      attendu.id === 'module5' ? ['reste_a_payer'] : [],
    );
    expect(module.champs.some((champ) => champ.reference !== undefined || champ.afficheSi !== undefined)).toBe(false);
  });

  test('indicators in order, with the formula each names', () => {
    // Records that tell the three kinds apart: two in the first status, a cancelled one,
    // one in another status with its amount as text.
    const options = module.champs.find((champ) => champ.type === 'statut')!.options!;
    const sommees = attendu.indicateurs.flatMap(([, , formule]) => (formule[0] === 'somme' ? [formule[1]] : []));
    const fiche = (statut: string, montant: number | string): ValeursFiche => ({
      statut,
      ...Object.fromEntries(sommees.map((cle) => [cle, montant])),
    });
    const fiches = [fiche(options[0], 100), fiche(options[0], 20), fiche('Annulée', 10_000), fiche(options[1], '5')];
    const valeurAttendue = (formule: (typeof attendu.indicateurs)[number][2]) => {
      if (formule[0] === 'somme') return 125;
      if (formule[0] === 'statut') return fiches.filter((f) => f.statut === formule[1]).length;
      return 4;
    };
    expect(module.indicateurs.map((i) => [i.libelle, i.estMontant ?? false, i.formule(fiches)])).toEqual(
      attendu.indicateurs.map(([libelle, estMontant, formule]) => [libelle, estMontant, valeurAttendue(formule)]),
    );
  });

  test('one signed A4 document', () => {
    expect(module.documents).toEqual([attendu.document]);
  });

  test('three samples, field by field and in field order', () => {
    const exemples = [0, 1, 2].map((n) =>
      Object.fromEntries(Object.entries(attendu.exemples).map(([cle, valeurs]) => [cle, valeurs[n]])),
    );
    expect(module.exemples).toEqual(exemples);
    for (const exemple of module.exemples) expect(Object.keys(exemple)).toEqual(Object.keys(attendu.exemples));
  });
});

describe('indicators over the samples alone', () => {
  const NBSP = '\u00a0';
  test.each([
    ['module1', [`3${NBSP}470${NBSP}000 FCFA`, '2', '3']],
    ['module2', [`280${NBSP}000 FCFA`, '2', '3']],
    ['module3', [`383${NBSP}000 FCFA`, '2', '3']],
    ['module4', [`4${NBSP}046${NBSP}000 FCFA`, '1', '3']],
    ['module5', [`2${NBSP}590${NBSP}000 FCFA`, `1${NBSP}400${NBSP}000 FCFA`, '1', '3']],
  ])('%s shows %j', (id, affichages) => {
    const module = parId(id);
    // The samples are stored with their computed fields, as the sample generation does.
    const fiches = module.exemples.map((exemple) => appliquerCalculs(module, exemple));
    expect(module.indicateurs.map((i) => afficherIndicateur(i, i.formule(fiches), 'FCFA'))).toEqual(affichages);
  });

  test('the stored balances of the sales samples are 0, 240000 and 1160000', () => {
    const module = parId('module5');
    expect(module.exemples.map((exemple) => appliquerCalculs(module, exemple).reste_a_payer)).toEqual([0, 240000, 1160000]);
  });

  test('with no record, money sums show 0 in the currency and counts 0', () => {
    for (const module of modulesMetier) {
      for (const indicateur of module.indicateurs) {
        expect(afficherIndicateur(indicateur, indicateur.formule([]), 'FCFA')).toBe(
          indicateur.estMontant ? formaterMontant(0) : '0',
        );
      }
    }
  });
});
