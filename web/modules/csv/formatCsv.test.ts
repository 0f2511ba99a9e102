import { describe, expect, it } from 'vitest';
import { moduleParId, modulesMetier } from '../../foundation/modules/catalogue';
import { appliquerCalculs } from '../../foundation/modules/fiche';
import type { DescripteurModule } from '../../foundation/modules/types';
import { fichesDuCsv, nomFichierCsv, texteCsvModule } from './formatCsv';

const module1 = moduleParId('module1');
const module5 = modulesMetier[4];

// A small module that shows the cell rules without the catalogue's defaults.
const essai: DescripteurModule = {
  ...module1,
  champs: [
    { cle: 'nom', libelle: 'Désignation' },
    { cle: 'prix', libelle: 'Prix unitaire', type: 'montant' },
    { cle: 'quantite', libelle: 'Quantité', type: 'entier' },
    { cle: 'total', libelle: 'Total', type: 'calcule', calcule: (v) => Number(v.prix) * Number(v.quantite) },
    { cle: 'note', libelle: 'Note', type: 'textarea' },
  ],
};

describe('texteCsvModule', () => {
  it('writes the byte-order mark, the labels and one CR LF line per record, with no line end at the close', () => {
    const texte = texteCsvModule(module1, module1.exemples.slice(0, 3));
    const lignes = texte.split('\r\n');
    expect(lignes).toHaveLength(4);
    expect(lignes[0].startsWith('\uFEFFCode parcelle / bloc;')).toBe(true);
    expect(lignes[0]).toBe(`\uFEFF${module1.champs.map((c) => c.libelle).join(';')}`);
    expect(texte.endsWith('\r\n')).toBe(false);
  });

  it('writes numbers as numbers, no envelope key, and quotes the cells that need it', () => {
    const texte = texteCsvModule(essai, [
      { id: 'x', op_uuid: 'y', nom: 'Sac "50 kg"; NPK', prix: -2.5, quantite: 980000, total: -2450000, note: 'ligne 1\nligne 2' },
    ]);
    expect(texte.split('\r\n')[1]).toBe('"Sac ""50 kg""; NPK";-2.5;980000;-2450000;"ligne 1\nligne 2"');
  });

  it.each([
    ['=SOMME(A1)', "'=SOMME(A1)"],
    ['+33 6 12', "'+33 6 12"],
    ['-15', "'-15"],
    ['@cible', "'@cible"],
    ['\tdécalé', "'\tdécalé"],
    ["'=déjà protégé", "''=déjà protégé"],
    ["l'apostrophe", "l'apostrophe"],
    ['Bloc A-2', 'Bloc A-2'],
  ])('a text cell %j is written %j so no spreadsheet runs it', (nom, attendu) => {
    expect(texteCsvModule(essai, [{ nom }]).split('\r\n')[1].split(';')[0]).toBe(attendu);
  });

  it('names the file after the module and the day', () => {
    expect(nomFichierCsv('module1', '13/12/2026')).toBe('module1-13-12-2026.csv');
  });
});

describe('fichesDuCsv', () => {
  const entete = 'Désignation;Prix unitaire;Quantité;Total;Note';

  it.each([
    ['a decimal comma and grouping blanks', `${entete}\r\nEngrais;1 500,50;2;0;`, { prix: 1500.5, quantite: 2, total: 3001 }],
    ['a no-break grouping blank', `${entete}\nEngrais;1\u00a0200;1;;`, { prix: 1200, total: 1200 }],
    ['text in an amount column', `${entete}\nEngrais;abc;;;`, { prix: 0, quantite: 0, total: 0 }],
    ['a computed column ignored', `${entete}\nEngrais;10;3;999999;`, { total: 30 }],
    ['a short row', `${entete}\nEngrais`, { nom: 'Engrais', total: NaN }],
    ['the keys in capitals and an unknown column', 'NOM;Inconnu;PRIX\nBidon;x;4', { nom: 'Bidon', prix: 4 }],
    ['labels in other letter cases, comma separated', 'désignation,QUANTITÉ\nSemences,7', { nom: 'Semences', quantite: 7 }],
    ['the later of two columns of one field', 'nom;Désignation\nPremier;Second', { nom: 'Second' }],
    ['a quoted cell across lines', `${entete}\r\n"Lot ""A"";\r\nnord";1;1;;"x\ny"`, { nom: 'Lot "A";\r\nnord', note: 'x\ny' }],
    ['one protective apostrophe removed', `${entete}\n'=1+1;;;;''-2`, { nom: '=1+1', note: "'-2" }],
    ['an apostrophe of the text kept', `${entete}\n'Aube;;;;'`, { nom: "'Aube", note: "'" }],
  ])('reads %s', (_cas, texte, attendu) => {
    const [fiche] = fichesDuCsv(essai, texte);
    expect(fiche).toMatchObject({ est_exemple: false, ...attendu });
  });

  it('drops the byte-order mark and blank lines wherever they are', () => {
    const fiches = fichesDuCsv(essai, `\uFEFF\r\n${entete}\r\n\r\n  \r\nA;1;1;;\r\nB;2;1;;\r\n`);
    expect(fiches.map((f) => f.nom)).toEqual(['A', 'B']);
  });

  it.each([[''], [entete], [`\uFEFF${entete}\r\n \r\n`], ['\n\n']])('finds no data in %j', (texte) => {
    expect(fichesDuCsv(essai, texte)).toEqual([]);
  });

  it('fills empty fields from their defaults: a generated plot code and today for a date', () => {
    const [fiche] = fichesDuCsv(module1, 'Code parcelle / bloc\n""');
    expect(String(fiche.code_parcelle)).not.toBe('');
    const statut = module1.champs.find((c) => c.type === 'statut');
    expect(fiche[statut!.cle]).toBeUndefined();
  });

  it('recomputes the balance of a module5 row whatever the file says', () => {
    const calcule = module5.champs.find((c) => c.type === 'calcule')!;
    const texte = texteCsvModule(module5, [{ ...module5.exemples[0], [calcule.cle]: 123456789 }]);
    const [fiche] = fichesDuCsv(module5, texte);
    expect(fiche[calcule.cle]).toBe(calcule.calcule!(module5.exemples[0]));
  });

  it.each(modulesMetier.map((m) => [m.id, m] as const))('reads back the samples of %s with the same field values', (_id, module) => {
    const fiches = fichesDuCsv(module, texteCsvModule(module, module.exemples));
    expect(fiches).toHaveLength(module.exemples.length);
    fiches.forEach((fiche, i) => {
      const attendu = appliquerCalculs(module, module.exemples[i]);
      for (const champ of module.champs) expect([champ.cle, fiche[champ.cle]]).toEqual([champ.cle, attendu[champ.cle]]);
    });
  });

  it('reads back every awkward text it writes', () => {
    const textes = ['=A1', "'=A1", "''+2", '-', '@', 'a;b', 'dit "oui"', 'l1\r\nl2', 'l1\nl2', "l'eau"];
    const fiches = fichesDuCsv(essai, texteCsvModule(essai, textes.map((nom) => ({ nom, note: nom }))));
    expect(fiches.map((f) => [f.nom, f.note])).toEqual(textes.map((t) => [t, t]));
  });
});
