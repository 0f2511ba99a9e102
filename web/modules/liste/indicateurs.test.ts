import { describe, expect, it } from 'vitest';
import { moduleParcelles } from '../../foundation/modules/parcelles';
import { moduleVentes } from '../../foundation/modules/ventes';
import { exemplesDuModule, ficheReelle } from '../essais/fichesModules';
import { calculerIndicateurs } from './indicateurs';

const ventes = exemplesDuModule(moduleVentes);
const nbsp = '\u00a0';

describe('indicateurs', () => {
  it('une liste d’exemples seulement montre les chiffres des exemples, comptés à la main', () => {
    // Encaissé 990000 + 600000 + 1000000 ; restes 0 + 240000 + 1160000.
    expect(calculerIndicateurs(moduleVentes, ventes, 'FCFA')).toEqual([
      { libelle: 'Total encaissé', valeur: `2${nbsp}590${nbsp}000 FCFA` },
      { libelle: 'Reste à recouvrer', valeur: `1${nbsp}400${nbsp}000 FCFA` },
      { libelle: "Ventes (Soldé à l'enlèvement)", valeur: '1' },
      { libelle: 'Total ventes', valeur: '3' },
    ]);
  });

  it('dès qu’une fiche réelle est visible, les exemples sortent du calcul', () => {
    const reelle = ficheReelle(moduleVentes, { montant_attendu: 500000, montant_verse: 200000, statut: 'Relance échéance' });
    expect(calculerIndicateurs(moduleVentes, [...ventes, reelle], 'CDF').map((i) => i.valeur)).toEqual([
      `200${nbsp}000 CDF`,
      `300${nbsp}000 CDF`,
      '0',
      '1',
    ]);
  });

  it('une liste vide donne une liste vide à chaque formule', () => {
    expect(calculerIndicateurs(moduleParcelles, [], 'FCFA').every((i) => /^0( |$)/.test(i.valeur))).toBe(true);
  });
});
