import { describe, expect, it } from 'vitest';
import { modulesMetier } from '../../foundation/modules/catalogue';
import { moduleVentes } from '../../foundation/modules/ventes';
import { exemplesDuModule, ficheReelle } from '../essais/fichesModules';
import { filtrerFiches, indexerRecherche, normaliserRecherche, TOUS_STATUTS } from './recherche';

const ventes = exemplesDuModule(moduleVentes);
const eleve = ficheReelle(moduleVentes, { num_bordereau: 'VAG-1', acheteur_grossiste: 'Coopérative Élevé', montant_attendu: 980000, statut: 'Relance échéance' });
const fiches = [...ventes, eleve];

function numeros(liste: readonly Record<string, unknown>[]): unknown[] {
  return liste.map((fiche) => fiche.num_bordereau);
}

describe('recherche', () => {
  it('normalise accents, casse et blancs autour', () => {
    expect(normaliserRecherche('  ÉLEVÉ Çà ')).toBe('eleve ca');
  });

  it.each([
    ['eleve', ['VAG-1']],
    ['ÉLEVÉ', ['VAG-1']],
    ['980000', ['VAG-1']],
    ['980 000', []],
    ['fiche-', ['VAG-1']],
    ['op-ex-module5-2', ['VAG-2026-092']],
    ['2026-12-01', ['VAG-1']],
    ['', ['VAG-2026-091', 'VAG-2026-092', 'VAG-2026-093', 'VAG-1']],
  ])('« %s » garde %j', (recherche, attendus) => {
    expect(numeros(filtrerFiches(moduleVentes, fiches, recherche, TOUS_STATUTS))).toEqual(attendus);
  });

  it('le mot false trouve toutes les fiches (est_formation vaut false partout)', () => {
    expect(filtrerFiches(moduleVentes, fiches, 'false', TOUS_STATUTS)).toHaveLength(4);
  });

  it('donne le même résultat avec un index des textes préparé', () => {
    const index = indexerRecherche(fiches);
    expect(filtrerFiches(moduleVentes, fiches, 'moukala', TOUS_STATUTS, index)).toEqual(
      filtrerFiches(moduleVentes, fiches, 'moukala', TOUS_STATUTS),
    );
  });
});

describe('filtre de statut', () => {
  it('garde le statut exact, cumulé avec la recherche', () => {
    expect(numeros(filtrerFiches(moduleVentes, fiches, '', 'Relance échéance'))).toEqual(['VAG-1']);
    expect(numeros(filtrerFiches(moduleVentes, fiches, 'vag-2026', 'Avance chargement reçue'))).toEqual(['VAG-2026-092']);
    expect(filtrerFiches(moduleVentes, fiches, 'vag-1', 'Avance chargement reçue')).toEqual([]);
  });

  it('compare le texte exact : une casse différente ne correspond pas, un statut absent vaut le texte vide', () => {
    const sansStatut = { ...eleve, id: 'sans', statut: undefined };
    expect(filtrerFiches(moduleVentes, [sansStatut], '', 'relance échéance')).toEqual([]);
    expect(filtrerFiches(moduleVentes, [sansStatut], '', '')).toEqual([sansStatut]);
  });

  it('chaque module du catalogue a un champ de statut qui filtre ses exemples', () => {
    for (const module of modulesMetier) {
      const exemples = exemplesDuModule(module);
      const premier = String(exemples[0].statut);
      const gardes = filtrerFiches(module, exemples, '', premier);
      expect(gardes.length).toBeGreaterThan(0);
      expect(gardes.every((fiche) => fiche.statut === premier)).toBe(true);
    }
  });
});
