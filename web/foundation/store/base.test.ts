import 'fake-indexeddb/auto';
import { describe, expect, test } from 'vitest';
import { BaseLocale, baseLocale, schemaBase, schemaTableModule } from './base';
import { completerStructure, lireStructure, structureParDefaut } from './types';

describe('schéma', () => {
  test('la base du programme : son nom, ses dix tables dans leur ordre, leurs clés et index', async () => {
    await baseLocale.open();
    expect(baseLocale.name).toBe('talmor_com_talmor_terres_vives');
    expect(baseLocale.verno).toBe(1);
    const tables = baseLocale.tables.map((table) => [table.name, table.schema.primKey.name, table.schema.indexes.map((i) => i.name)]);
    expect(tables).toEqual([
      ['comptes', 'id', ['identifiant', 'role', 'actif']],
      ['parametres', 'cle', []],
      ['journal', 'id', ['horodatage', 'action', 'cible', 'sequence']],
      ['meta', 'cle', []],
      ['formation', 'id', ['apprenant_id', 'module_id', 'etat']],
      ['parcelles_terres_vives', 'id', ['cree_le', 'est_exemple', 'est_formation', 'code_parcelle', 'nom_parcelle', 'speculation_cultivee', 'superficie_hectares']],
      ['travaux_main_oeuvre_domaine', 'id', ['cree_le', 'est_exemple', 'est_formation', 'num_chantier', 'date_travaux', 'intitule_travaux', 'type_operation']],
      ['intrants_hangar_terres_vives', 'id', ['cree_le', 'est_exemple', 'est_formation', 'ref_dotation', 'date_mouvement', 'designation_intrant', 'categorie_intrant']],
      ['recoltes_terres_vives', 'id', ['cree_le', 'est_exemple', 'est_formation', 'num_recolte', 'date_recolte', 'lot_recolte', 'filiere_produit']],
      ['ventes_tresorerie_terres_vives', 'id', ['cree_le', 'est_exemple', 'est_formation', 'num_bordereau', 'date_vente', 'acheteur_grossiste', 'canal_ecoulement']],
    ]);
    expect(baseLocale.tables.find((t) => t.name === 'journal')?.schema.idxByName.sequence.unique).toBe(true);
  });

  test("les colonnes d'un module : vides écartées, doublons gardés à leur première place, quatre au plus", () => {
    expect(schemaTableModule({ table: 't', colonnes: ['', 'cree_le', 'a', 'id', 'b', 'c'] })).toBe(
      'id, cree_le, est_exemple, est_formation, a',
    );
    expect(schemaTableModule({ table: 't', colonnes: [] })).toBe('id, cree_le, est_exemple, est_formation');
  });

  test("une base d'essai prend ses tables de fiches des modules donnés et refuse les autres noms", () => {
    const modules = [{ table: 'essai', colonnes: ['nom'] }];
    expect(Object.keys(schemaBase(modules))).toEqual(['comptes', 'parametres', 'journal', 'meta', 'formation', 'essai']);
    const base = new BaseLocale('talmor_essai', modules);
    expect(base.tableFiches('essai').name).toBe('essai');
    expect(() => base.tableFiches('meta')).toThrow("La table « meta » n'est pas une table de fiches.");
  });
});

describe('completerStructure', () => {
  test('les clés stockées recouvrent les valeurs par défaut', () => {
    const structure = completerStructure({ nomOrganisme: 'Ferme Ébène', afficherLogo: true });
    expect(structure).toEqual({ ...structureParDefaut, nomOrganisme: 'Ferme Ébène', afficherLogo: true });
    expect(structure.mentionsDroite).toBe('République du Congo\nDevise : FCFA (XAF)');
  });

  test.each([undefined, null, 'texte', []])('%s se lit comme les valeurs par défaut, sans les partager', (stockee) => {
    const structure = completerStructure(stockee);
    expect(structure).toEqual(structureParDefaut);
    structure.niveaux.push('Région');
    expect(structureParDefaut.niveaux).toEqual([]);
  });
});

describe('lireStructure', () => {
  test.each<[string, Record<string, unknown>, string[]]>([
    ['niveaux en texte', { niveaux: 'Direction' }, ['niveaux']],
    ['niveaux avec un nombre', { niveaux: ['Direction', 3] }, ['niveaux']],
    ['mentions en nombre, ville nulle', { mentionsDroite: 42, villeSignature: null }, ['mentionsDroite', 'villeSignature']],
    ['drapeau en texte', { apposerCachet: 'oui' }, ['apposerCachet']],
    ['image en objet', { logoDataUrl: { src: 'x' }, afficherLogo: true }, ['logoDataUrl']],
  ])('%s : le champ reprend sa valeur par défaut et est nommé', (_cas, stockee, remplaces) => {
    const { structure, remplaces: lus } = lireStructure({ nomOrganisme: 'Ferme Ébène', ...stockee });
    expect(lus).toEqual(remplaces);
    expect(structure.nomOrganisme).toBe('Ferme Ébène');
    for (const cle of remplaces) expect(structure[cle as keyof typeof structure]).toEqual(structureParDefaut[cle as keyof typeof structureParDefaut]);
    expect('logoDataUrl' in structure).toBe(false);
  });

  test('des champs bien formés, absents ou inconnus ne sont pas signalés et restent', () => {
    const stockee = { nomOrganisme: '', niveaux: ['Direction'], afficherLogo: true, logoDataUrl: 'data:image/png;base64,AA', cleFuture: 7 };
    expect(lireStructure(stockee)).toEqual({ structure: { ...structureParDefaut, ...stockee }, remplaces: [] });
  });
});
