import { describe, expect, it } from 'vitest';
import { modulesMetier } from '../../foundation/modules/catalogue';
import { celluleCsv, decoderTexteCsv, decouperLigneCsv, lignesCsv, texteCelluleCsv } from './csv';
import { estPieceFinanciere, libelleEnregistrement } from './enregistrements';
import { analyserSaisieNombre, formaterSaisieNombre } from './saisieNombre';

const FINE = '\u202f';

describe('celluleCsv', () => {
  it.each([
    ['Bloc A; nord', '"Bloc A; nord"'],
    ['Sac "50 kg"', '"Sac ""50 kg"""'],
    ['Maïs, igname', 'Maïs, igname'],
    ['ligne 1\nligne 2', '"ligne 1\nligne 2"'],
    ['a\rb', '"a\rb"'],
    [12500, '12500'],
    [-2.5, '-2.5'],
    ['=SOMME(A1)', "'=SOMME(A1)"],
    ['-15', "'-15"],
    ['+1;2', `"'+1;2"`],
    [undefined, ''],
    [null, ''],
    [false, 'false'],
  ])('%j gives %j', (valeur, attendu) => {
    expect(celluleCsv(valeur)).toBe(attendu);
  });
});

describe('decouperLigneCsv', () => {
  it.each([
    ['a;"b;c";d', ';', ['a', 'b;c', 'd']],
    [' a ; " b " ;c ', ';', ['a', 'b', 'c']],
    ['"Sac ""50 kg""";2', ';', ['Sac "50 kg"', '2']],
    ['un seul', ';', ['un seul']],
    ['a,b;c', ',', ['a', 'b;c']],
    ['a;;', ';', ['a', '', '']],
    ['', ';', ['']],
    ['"ouvert;jamais fermé', ';', ['ouvert;jamais fermé']],
  ])('%j split on %j gives %j', (ligne, separateur, attendu) => {
    expect(decouperLigneCsv(ligne, separateur)).toEqual(attendu);
  });

  it('reads back every cell it writes', () => {
    const valeurs = ['Bloc; A', 'Sac "50"', ' plain ', 'x,y'];
    expect(decouperLigneCsv(valeurs.map(celluleCsv).join(';'), ';')).toEqual(valeurs.map((v) => v.trim()));
  });
});

describe('analyserSaisieNombre', () => {
  it.each([
    ['12 500', false, 12500],
    [`12${FINE}500`, false, 12500],
    ['12\u00a0500', true, 12500],
    ['12,5', true, 12.5],
    ['12,5', false, 125],
    ['-', false, ''],
    ['-.', true, ''],
    ['.', true, ''],
    ['abc', true, ''],
    ['', false, ''],
    ['-15', false, -15],
    ['1.2.3', true, ''],
    ['5-', false, ''],
    ['12 sacs', false, 12],
  ])('%j (decimal %s) gives %j', (texte, decimal, attendu) => {
    expect(analyserSaisieNombre(texte, decimal)).toBe(attendu);
  });
});

describe('formaterSaisieNombre', () => {
  it.each([
    [1234.56, 'montant', false, `1${FINE}234`],
    [1234.56, 'montant', true, '1234.56'],
    [1234.56789, 'decimal', false, `1${FINE}234,5679`],
    [-98765.4, 'entier', false, `-98${FINE}765`],
    ['12,5', 'entier', false, '12'],
    ['abc', 'entier', false, 'abc'],
    ['', 'entier', false, ''],
    [null, 'decimal', false, ''],
    [undefined, 'decimal', true, ''],
    [0, 'entier', false, '0'],
  ])('%j (%s, focused %s) shows %j', (valeur, type, focalise, attendu) => {
    expect(formaterSaisieNombre(valeur, type, focalise)).toBe(attendu);
  });
});

describe('estPieceFinanciere', () => {
  it('is true for the sales module and false for the plots module', () => {
    const [parcelles, , , , ventes] = modulesMetier;
    expect(estPieceFinanciere(`${ventes.objetCentral} ${ventes.nom}`, ventes.table)).toBe(true);
    expect(estPieceFinanciere(`${parcelles.objetCentral} ${parcelles.nom}`, parcelles.table)).toBe(false);
  });

  it.each([
    ['Reçu de caisse', '', true],
    ['QUITTANCE', '', true],
    ['Fiche', 'décharge', true],
    ['Fiche technique', 'parcelles', false],
  ])('"%s" + "%s": %s', (texte, second, attendu) => {
    expect(estPieceFinanciere(texte, second)).toBe(attendu);
  });
});

describe('libelleEnregistrement', () => {
  it.each([
    [{ id: 'x', designation: ' Engrais NPK ', numero: 'N1' }, 'Engrais NPK'],
    [{ id: 'x', nom_complet: '  ', libelle: 'Lot' }, 'Lot'],
    [{ id: 'x', code_parcelle: 'PAR-1' }, 'x'],
    [{ code_parcelle: 'PAR-1' }, 'PAR-1'],
    [{ reference_lot: '', numero_bon: ' B-7 ' }, 'B-7'],
    [{ prix: 3 }, ''],
    [{ id: 'abc' }, 'abc'],
    [{ id: 'abc', numero_contrat: 0 }, '0'],
  ])('%j is called "%s"', (fiche, attendu) => {
    expect(libelleEnregistrement(fiche)).toBe(attendu);
  });
});

describe('lignesCsv', () => {
  it.each([
    ['a;b\r\nc;d', ['a;b', 'c;d']],
    ['a\n\n  \r\nb\r\n', ['a', 'b']],
    ['"x\r\ny";z\r\nw', ['"x\r\ny";z', 'w']],
    ['"dit ""oui""\nfin"\nsuite', ['"dit ""oui""\nfin"', 'suite']],
    ['', []],
  ])('%j gives %j', (texte, attendu) => {
    expect(lignesCsv(texte)).toEqual(attendu);
  });
});

describe('decoderTexteCsv', () => {
  it.each([
    ['UTF-8 with its mark', [0xef, 0xbb, 0xbf, 0x44, 0xc3, 0xa9], 'Dé'],
    ['UTF-8 without mark', [0x51, 0x75, 0x61, 0x6e, 0x74, 0x69, 0x74, 0xc3, 0xa9], 'Quantité'],
    ['Windows-1252 from a spreadsheet', [0x51, 0x75, 0x61, 0x6e, 0x74, 0x69, 0x74, 0xe9, 0x3b, 0x80, 0x92, 0x9c, 0x81], 'Quantité;€’œ\u0081'],
  ])('reads %s', (_cas, octets, attendu) => {
    expect(decoderTexteCsv(new Uint8Array(octets))).toBe(attendu);
  });
});

describe('texteCelluleCsv', () => {
  it.each([
    ["'=A1", '=A1'],
    ["''-2", "'-2"],
    ["'abc", "'abc"],
    ['=A1', '=A1'],
    ["'", "'"],
  ])('%j reads as %j', (cellule, attendu) => {
    expect(texteCelluleCsv(cellule)).toBe(attendu);
  });
});
