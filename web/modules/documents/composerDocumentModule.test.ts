import { describe, expect, it } from 'vitest';
import { alignerCellule, montantEnLettres, optionsFicheVierge, preferencesAlignementParDefaut } from '../../documents';
import { moduleParId, modulesMetier } from '../../foundation/modules/catalogue';
import type { DescripteurModule } from '../../foundation/modules/types';
import { structureParDefaut } from '../../foundation/store/types';
import { exemplesDuModule, ficheReelle } from '../essais/fichesModules';
import { baseNomFichier, colonnesDocumentListe, composerDocumentModule } from './composerDocumentModule';

const module1 = moduleParId('module1');
const module5 = moduleParId('module5');
const ctx = (config: DescripteurModule, preferences = preferencesAlignementParDefaut()) => ({
  config,
  structure: structureParDefaut,
  devise: 'FCFA',
  preferences,
});

describe('document d’un enregistrement', () => {
  it.each([
    [{ montant_verse: 600000, montant_attendu: 840000 }, 600000],
    [{ montant_verse: 0, montant_attendu: 840000 }, 840000],
  ])('module5 %j : somme en lettres de %i', (valeurs, montant) => {
    const doc = composerDocumentModule(ctx(module5), [ficheReelle(module5, { num_bordereau: 'BV-1', ...valeurs })], 'Vente agricole', 'portrait', 'fiche');
    expect(doc.mentionSommeEnLettres).toBe(montantEnLettres(montant, 'FCFA'));
    expect(doc.reference).toBe('BV-1');
    expect(doc.sousTitre).toBe(`${module5.nom} — Document officiel Portrait (A4 vertical)`);
    expect(doc.entetes).toEqual([]);
    expect(doc.pairesFiche).toHaveLength(module5.champs.length);
  });

  it('module1 : pas de somme en lettres', () => {
    const doc = composerDocumentModule(ctx(module1), [exemplesDuModule(module1)[0]], 'Parcelle cultivée', 'portrait', 'fiche');
    expect(doc.mentionSommeEnLettres).toBeUndefined();
  });

  it.each([
    [48, false],
    [49, true],
  ])('une valeur de %i caractères : pleine largeur %s', (longueur, pleine) => {
    const fiche = ficheReelle(module1, { nom_parcelle: 'x'.repeat(longueur) });
    const doc = composerDocumentModule(ctx(module1), [fiche], 'Parcelle', 'portrait', 'fiche');
    const paire = doc.pairesFiche!.find((p) => p.valeur === 'x'.repeat(longueur))!;
    expect(paire.pleineLargeur).toBe(pleine);
  });
});

describe('documents de liste', () => {
  it('module1 : six colonnes en portrait, les autres champs courts en paysage', () => {
    expect(colonnesDocumentListe(module1, 'portrait')).toEqual([...module1.colonnes]);
    const paysage = colonnesDocumentListe(module1, 'landscape');
    expect(paysage.slice(0, 6)).toEqual([...module1.colonnes]);
    expect(paysage.length).toBeLessThanOrEqual(9);
    expect(paysage.length).toBeGreaterThan(6);
    expect(paysage).not.toContain('observations');
  });

  it.each(modulesMetier.map((m) => [m.id, m]))('%s : une ligne de totaux avec des fiches, aucune sans', (_, config) => {
    const fiches = exemplesDuModule(config);
    const doc = composerDocumentModule(ctx(config), fiches, `État — ${config.nom}`, 'landscape', 'liste');
    expect(doc.ligneTotaux?.[0]).toBe(`TOTAL (${fiches.length})`);
    expect(doc.lignes).toHaveLength(fiches.length);
    expect(doc.sousTitre).toBeUndefined();
    expect(composerDocumentModule(ctx(config), [], 'État', 'landscape', 'liste').ligneTotaux).toBeUndefined();
  });

  it('une sélection d’une fiche porte sa référence ; les alignements viennent des préférences', () => {
    const fiche = ficheReelle(module5, { num_bordereau: 'BV-9', montant_attendu: 1000 });
    const preferences = alignerCellule(preferencesAlignementParDefaut(), fiche.id, 'num_bordereau', { h: 'center', pad: 'confort' });
    const doc = composerDocumentModule(ctx(module5, preferences), [fiche], `${module5.nom} — Sélection (1)`, 'portrait', 'liste');
    expect(doc.reference).toBe('BV-9');
    const colonne = module5.colonnes.indexOf('num_bordereau');
    expect(doc.alignementsCellules![0][colonne]).toEqual({ h: 'center', v: 'middle', pad: 'confort' });
    expect(doc.alignementsEntetes![colonne].h).toBe(doc.alignements![colonne]);
  });
});

it('fiche vierge : le document du modèle tel quel, et son nom de fichier', () => {
  const module3 = moduleParId('module3');
  const doc = composerDocumentModule(ctx(module3), [], 'Fiche de saisie vierge', 'landscape', 'vierge');
  expect({ ...doc, dateDocument: '' }).toEqual({ ...optionsFicheVierge(module3, structureParDefaut, 'landscape'), dateDocument: '' });
  expect(baseNomFichier(module3, 'vierge')).toBe('fiche-vierge-module3');
  expect(baseNomFichier(module3, 'liste')).toBe('module3');
});
