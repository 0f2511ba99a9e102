import { describe, expect, it } from 'vitest';
import { estChampKilometrage, estChampMontant, estChampPourcentage } from './genresChamp';
import { formaterValeurChamp } from './formatValeur';
import { sommeMontants } from '../../foundation/modules/indicateurs';
import { formaterMontant } from '../../foundation/pays/montant';
import { lireNombre } from '../../foundation/pays/nombre';
import { totauxMontants } from './colonnesMobiles';
import { formaterNombreFrancais } from './nombres';

const NB = '\u00a0';
const FINE = '\u202f';

// Compared code point by code point: a plain space in place of U+00A0 or U+202F fails.
const points = (texte: string) => [...texte].map((c) => c.codePointAt(0)!.toString(16));

describe('estChampMontant', () => {
  it.each([
    ['anything', 'montant', true],
    ['prix_unitaire', 'entier', true],
    ['reste_a_payer', 'calcule', true],
    ['total_pct', 'decimal', false],
    ['nb_sacs_total', 'entier', false],
    ['prix_km', 'decimal', false],
    ['prix_unitaire', 'texte', false],
    ['PRIX', 'decimal', true],
    ['poids_net', 'decimal', false],
  ])('%s (%s): %s', (cle, type, attendu) => {
    expect(estChampMontant(cle, type)).toBe(attendu);
  });
});

describe('estChampKilometrage', () => {
  it.each([
    ['kilometrage', '', true],
    ['releve', 'Compteur (km)', true],
    ['km_parcourus', '', false],
    ['tarif_kilometrique', '', false],
    ['cout_km', 'Coût (km)', false],
    ['distance', 'Distance en KM', true],
  ])('%s "%s": %s', (cle, libelle, attendu) => {
    expect(estChampKilometrage(cle, libelle)).toBe(attendu);
  });
});

describe('estChampPourcentage', () => {
  it.each([
    ['part_pct', '', true],
    ['pct', '', true],
    ['taux', 'Taux de germination (%)', true],
    ['taux', 'Taux de germination ( )  ', true],
    ['remise', '% remise', false],
    ['%remise', '', true],
    ['pourcentage_perte', '', true],
    ['montant_pct', '', false],
    ['taux', 'Taux de change', false],
  ])('%s "%s": %s', (cle, libelle, attendu) => {
    expect(estChampPourcentage(cle, libelle)).toBe(attendu);
  });
});

describe('lireNombre', () => {
  it.each([
    [`12${NB}500,5`, 12500.5],
    [`1${FINE}250`, 1250],
    ['1 250,75', 1250.75],
    ['1,2,3', null],
    ['abc', null],
    ['', null],
    [Number.POSITIVE_INFINITY, null],
    [42, 42],
    ['-3.5', -3.5],
    [undefined, null],
    ['  7 500\t', 7500],
    ['0x10', null],
    [true, null],
  ])('%j reads %s', (valeur, attendu) => {
    expect(lireNombre(valeur)).toBe(attendu);
  });
});

// A record from a package, a backup or the LAN may hold its amount as grouped text: the
// phone list and desktop table, their totals, the indicator cards and the record sheet and
// documents must all read the same amount from it.
describe('un montant stocké se lit partout pareil', () => {
  const champ = { cle: 'montant_attendu', libelle: 'Montant attendu', type: 'montant' };
  const colonne = { cle: 'montant_attendu', libelleCourt: 'Montant', type: 'montant', align: 'right' as const, estMontant: true };
  const indicateur = sommeMontants('Chiffre attendu', 'montant_attendu');
  it.each<[string, number | string, string]>([
    ['nombre', 12500, `12${NB}500 FCFA`],
    ['texte brut', '12500', `12${NB}500 FCFA`],
    ['espace ordinaire', '12 500', `12${NB}500 FCFA`],
    ['espace insécable', `12${NB}500`, `12${NB}500 FCFA`],
    ['espace fine', `12${FINE}500`, `12${NB}500 FCFA`],
    ['virgule décimale', '12 500,50', `12${NB}501 FCFA`],
    ['point décimal', '12500.4', `12${NB}500 FCFA`],
    ['illisible', 'douze mille', '0 FCFA'],
    ['vide', '', '0 FCFA'],
  ])('%s (%j) : %s', (_forme, valeur, attendu) => {
    const fiche = { montant_attendu: valeur, statut: 'En attente' };
    const liste = formaterMontant(valeur);
    const total = formaterMontant(totauxMontants([fiche], [colonne])?.montant_attendu);
    const carte = formaterMontant(indicateur.formule([fiche]));
    const feuille = formaterValeurChamp(champ, valeur);
    expect(points(liste)).toEqual(points(attendu));
    expect([total, carte, feuille]).toEqual([liste, liste, liste]);
  });
});

describe('formaterNombreFrancais', () => {
  it.each([
    [1234567.891, 2, `1${FINE}234${FINE}567,89`],
    [1.005, 2, '1,01'],
    [-2.5, 0, '-3'],
    [2.5, 0, '3'],
    [10.1, 2, '10,1'],
    [10, 2, '10'],
    [-0.001, 2, '0'],
    [999.999, 2, `1${FINE}000`],
  ])('%s with %s decimals gives %s', (nombre, decimales, attendu) => {
    expect(points(formaterNombreFrancais(nombre, decimales))).toEqual(points(attendu));
  });
});

describe('formaterValeurChamp', () => {
  it.each([
    [{ cle: 'prix', type: 'montant' }, `12 500,5`, 'FCFA', `12${NB}501 FCFA`],
    [{ cle: 'prix', type: 'montant' }, '', 'FCFA', '0 FCFA'],
    [{ cle: 'prix', type: 'montant' }, undefined, 'CDF', '0 CDF'],
    [{ cle: 'prix', type: 'montant' }, 'gratuit', 'FCFA', '0 FCFA'],
    [{ cle: 'reste_a_payer', type: 'calcule' }, 1500000, 'FCFA', `1${NB}500${NB}000 FCFA`],
    [{ cle: 'superficie_hectares', type: 'entier' }, 1250, 'FCFA', `1${FINE}250`],
    [{ cle: 'nom', type: 'texte' }, '   ', 'FCFA', '—'],
    [{ cle: 'nom', type: 'texte' }, null, 'FCFA', '—'],
    [{ cle: 'nom', type: 'texte' }, '  Bloc A  ', 'FCFA', 'Bloc A'],
    [{ cle: 'kilometrage', type: 'entier' }, '148200,6', 'FCFA', `148${FINE}201 km`],
    [{ cle: 'kilometrage', type: 'texte' }, 'inconnu', 'FCFA', 'inconnu'],
    [{ cle: 'taux_pct', type: 'decimal' }, '12,345', 'FCFA', '12,35 %'],
    [{ cle: 'taux_pct', type: 'texte' }, '12,345', 'FCFA', '12,345'],
    [{ cle: 'poids', type: 'decimal' }, 1234.5, 'FCFA', `1${FINE}234,5`],
    [{ cle: 'poids', type: 'decimal' }, 'lourd', 'FCFA', 'lourd'],
    [{ cle: 'nb_sacs', type: 'entier' }, '12.6', 'FCFA', '13'],
    [{ cle: 'date', type: 'date' }, '12/05/2026', 'FCFA', '12/05/2026'],
  ])('%j with %j (%s) shows %s', (champ, valeur, devise, attendu) => {
    expect(points(formaterValeurChamp(champ, valeur, devise))).toEqual(points(attendu));
  });
});
