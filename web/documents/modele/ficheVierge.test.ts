// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DescripteurChamp } from '../../foundation/modules/types';
import { structureParDefaut } from '../../foundation/store/types';
import { enregistrerOrientation } from '../page/preferencesOrientation';
import { optionsFicheVierge } from './ficheVierge';

const champs = (n: number, type: DescripteurChamp['type'] = 'texte'): DescripteurChamp[] =>
  Array.from({ length: n }, (_, i) => ({ cle: `c${i + 1}`, libelle: `Champ ${i + 1}`, type }));
const module = (liste: DescripteurChamp[]) => ({ nom: 'Récoltes', champs: liste });
const structure = { ...structureParDefaut, niveaux: [] };

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2026, 11, 14, 10, 0));
});
afterEach(() => vi.useRealTimers());

describe('optionsFicheVierge', () => {
  it('numbers twelve rows in portrait with three fields', () => {
    const o = optionsFicheVierge(module(champs(3)), structure, 'portrait');
    expect(o.entetes).toEqual(['Repère', 'Champ 1', 'Champ 2', 'Champ 3', 'Reporté', 'Réf. app']);
    expect(o.lignes).toHaveLength(12);
    expect(o.lignes[0]).toEqual(['1', '', '', '', '[ ]', '']);
    expect(o.lignes[11][0]).toBe('12');
    expect(o).toMatchObject({
      titre: 'Fiche de saisie vierge — Récoltes',
      sousTitre: "Registre papier de terrain à reporter sans doublon dans l'application",
      dateDocument: '14/12/2026',
      structure,
      signable: false,
      orientation: 'portrait',
    });
    for (const cle of ['reference', 'pairesFiche', 'ligneTotaux', 'alignements', 'sections', 'mentionSommeEnLettres']) {
      expect(o).not.toHaveProperty(cle);
    }
  });

  it.each([
    ['portrait', 5, 12],
    ['landscape', 8, 10],
  ] as const)('keeps the first fields in %s: %s of them, %s rows', (orientation, nombre, lignes) => {
    const o = optionsFicheVierge(module(champs(10)), structure, orientation);
    expect(o.entetes.slice(1, -2)).toEqual(champs(nombre).map((c) => c.libelle));
    expect(o.lignes).toHaveLength(lignes);
    for (const ligne of o.lignes) expect(ligne).toHaveLength(o.entetes.length);
  });

  it('leaves computed fields out, down to the three fixed columns', () => {
    expect(optionsFicheVierge(module(champs(4, 'calcule')), structure, 'portrait').entetes).toEqual(['Repère', 'Reporté', 'Réf. app']);
    const melange = [...champs(2), { cle: 'reste', libelle: 'Reste', type: 'calcule' as const }, { cle: 'x', libelle: 'Après', type: 'date' as const }];
    expect(optionsFicheVierge(module(melange), structure, 'portrait').entetes).toEqual(['Repère', 'Champ 1', 'Champ 2', 'Après', 'Reporté', 'Réf. app']);
  });

  it('takes the remembered orientation of blank forms, landscape by default', () => {
    const o = optionsFicheVierge(module(champs(2)), structure);
    expect(o.orientation).toBe('landscape');
    expect(o.lignes).toHaveLength(10);
    enregistrerOrientation('vierge', 'portrait');
    expect(optionsFicheVierge(module(champs(2)), structure).orientation).toBe('portrait');
  });
});
