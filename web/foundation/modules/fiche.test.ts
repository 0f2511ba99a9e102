import { afterEach, describe, expect, test, vi } from 'vitest';
import {
  appliquerCalculs,
  champStatut,
  cheminIcone,
  colonnesListe,
  identifiantExemple,
  nomCourtModule,
  operationExemple,
  valeurParDefaut,
} from './fiche';
import { afficherIndicateur, compteStatut, compteTotal, sommeMontants } from './indicateurs';
import { codeParcelleParDefaut, moduleParcelles } from './parcelles';
import { moduleIntrants } from './intrants';
import type { DescripteurChamp, DescripteurModule, ValeurChamp } from './types';
import { moduleVentes, resteAPayer } from './ventes';

type Valeur = ValeurChamp | undefined;

afterEach(() => {
  vi.useRealTimers();
});

/** A bare module for the readers' fallbacks; the catalogue's modules have every key. */
function moduleMinimal(champs: DescripteurChamp[], autres: Partial<DescripteurModule> = {}): DescripteurModule {
  return {
    id: 'essai',
    nom: 'Module d’essai',
    icone: 'essai',
    table: 'essai',
    objetCentral: 'Fiche',
    champs,
    colonnes: [],
    indicateurs: [],
    documents: [],
    exemples: [],
    ...autres,
  };
}

describe('default values of a new record', () => {
  test.each<[string, DescripteurChamp, unknown]>([
    ['auto first', { cle: 'a', libelle: 'A', type: 'date', auto: () => 'fixe' }, 'fixe'],
    ['today for a date', { cle: 'd', libelle: 'D', type: 'date' }, '05/03/2026'],
    ['first option of a select', { cle: 's', libelle: 'S', type: 'select', options: ['x', 'y'] }, 'x'],
    ['first option of a status', { cle: 'st', libelle: 'St', type: 'statut', options: ['En cours', 'Fini'] }, 'En cours'],
    ['empty for a select without options', { cle: 's', libelle: 'S', type: 'select', options: [] }, ''],
    ['true for a yes/no field', { cle: 'b', libelle: 'B', type: 'booleen' }, true],
    ['empty for an amount', { cle: 'm', libelle: 'M', type: 'montant' }, ''],
    ['empty for a field without type', { cle: 't', libelle: 'T' }, ''],
  ])('%s', (_cas, champ, attendu) => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 2, 5, 9, 30));
    expect(valeurParDefaut(champ)).toBe(attendu);
  });

  test('a plot created in 2026 when the clock ends in 0427 gets PAR-2026-0427', () => {
    const instant = new Date(2026, 5, 1, 10, 0, 0);
    const ms = instant.getTime() - (instant.getTime() % 10_000) + 427;
    expect(codeParcelleParDefaut(new Date(ms))).toBe('PAR-2026-0427');
    vi.useFakeTimers();
    vi.setSystemTime(ms);
    expect(valeurParDefaut(moduleParcelles.champs[0])).toBe('PAR-2026-0427');
  });
});

describe('balance still owed', () => {
  test.each<[Valeur, Valeur, number]>([
    [500000, 650000, 0],
    ['', 200000, 0],
    [840000, undefined, 840000],
    [840000, '', 840000],
    ['840000', ' 40000 ', 800000],
    ['beaucoup', 1000, 0],
    [1000, 'rien', 1000],
  ])('expected %j and collected %j leave %j', (montant_attendu, montant_verse, reste) => {
    expect(resteAPayer({ montant_attendu, montant_verse })).toBe(reste);
  });

  test('an overpaid sale adds what was collected to "Total encaissé"', () => {
    const fiche = appliquerCalculs(moduleVentes, { montant_attendu: 500000, montant_verse: 650000, statut: 'Relance échéance' });
    const [encaisse, reste] = moduleVentes.indicateurs;
    expect(fiche.reste_a_payer).toBe(0);
    expect(encaisse.formule([fiche])).toBe(650000);
    expect(reste.formule([fiche])).toBe(0);
  });
});

describe('computed fields', () => {
  test('a value brought by a CSV column is overwritten by the computation', () => {
    const ligne = { montant_attendu: 840000, montant_verse: 0, reste_a_payer: 999 };
    expect(appliquerCalculs(moduleVentes, ligne)).toEqual({ ...ligne, reste_a_payer: 840000 });
    expect(ligne.reste_a_payer).toBe(999);
  });

  test('each computes in field order from the values as they stand, earlier results included', () => {
    const module = moduleMinimal([
      { cle: 'double', libelle: 'Double', type: 'calcule', calcule: (v) => Number(v.base) * 2 },
      { cle: 'base', libelle: 'Base', type: 'entier' },
      { cle: 'plus_un', libelle: 'Plus un', type: 'calcule', calcule: (v) => Number(v.double) + 1 },
    ]);
    expect(appliquerCalculs(module, { base: 5, double: 0 })).toEqual({ base: 5, double: 10, plus_un: 11 });
  });
});

describe('indicators', () => {
  const somme = sommeMontants('Total', 'montant');
  const enCours = compteStatut('En cours', 'En cours');
  const total = compteTotal('Toutes');

  test('a cancelled record counts in the total but adds nothing to the money sum', () => {
    const fiches = [
      { statut: 'En cours', montant: 1000 },
      { statut: 'Annulée', montant: 5000 },
      { statut: 'annulée', montant: 7 },
    ];
    expect([somme.formule(fiches), enCours.formule(fiches), total.formule(fiches)]).toEqual([1007, 1, 3]);
  });

  test.each<[string, Valeur]>([
    ['absent', undefined],
    ['empty', ''],
    ['not a number', 'douze'],
  ])('an %s amount counts 0 and leaves the rest of the sum intact', (_cas, montant) => {
    expect(somme.formule([{ montant: 250 }, { montant }])).toBe(250);
  });

  test.each<[string, number, string]>([
    ['money in the organisation currency', 1500, '1\u00a0500 CDF'],
    ['plain count', 2, '2'],
    ['count with its unit', 4, '4 ha'],
  ])('%s', (cas, valeur, affichage) => {
    const indicateur = cas.startsWith('money') ? somme : cas.endsWith('unit') ? { ...total, unite: 'ha' } : total;
    expect(afficherIndicateur(indicateur, valeur, 'CDF')).toBe(affichage);
  });
});

describe('samples and readers fallbacks', () => {
  test('the second sample of module3 is ex-module3-2 written by op-ex-module3-2', () => {
    const id = identifiantExemple(moduleIntrants, 2);
    expect([id, operationExemple(id)]).toEqual(['ex-module3-2', 'op-ex-module3-2']);
  });

  test('a module without columns lists its first six fields', () => {
    const champs = ['a', 'b', 'c', 'd', 'e', 'f', 'g'].map((cle) => ({ cle, libelle: cle.toUpperCase() }));
    expect(colonnesListe(moduleMinimal(champs))).toEqual(['a', 'b', 'c', 'd', 'e', 'f']);
    expect(colonnesListe(moduleParcelles)).toBe(moduleParcelles.colonnes);
  });

  test('a module without short name shows its name', () => {
    expect(nomCourtModule(moduleMinimal([]))).toBe('Module d’essai');
    expect(nomCourtModule(moduleParcelles)).toBe('Parcelles');
  });

  test.each([
    ['calendrier', 'icones/calendrier.svg'],
    ['maison.svg', 'icones/maison.svg'],
  ])('icon %j is the picture %j', (icone, chemin) => {
    expect(cheminIcone(moduleMinimal([], { icone }))).toBe(chemin);
  });

  test('the status field is the first field of type "statut"', () => {
    expect(champStatut(moduleVentes)?.cle).toBe('statut');
    expect(champStatut(moduleMinimal([{ cle: 'x', libelle: 'X', type: 'select', options: ['a'] }]))).toBeUndefined();
  });
});
