// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { valeursInitialesAssistant } from './assistant';
import { CLE_BROUILLON_ASSISTANT, effacerBrouillon, enregistrerBrouillon, restaurerBrouillon, texteBrouillon } from './brouillon';

beforeEach(() => localStorage.clear());

describe('brouillon de l’assistant', () => {
  it('garde tout sauf le PIN, clés dans l’ordre, et le rend', () => {
    const valeurs = { ...valeursInitialesAssistant, etape: 2 as const, pin: '123456', identifiant: ' Awa ', nomOrganisme: 'Ferme', paysCode: 'CD' };
    enregistrerBrouillon(texteBrouillon(valeurs));
    const texte = localStorage.getItem(CLE_BROUILLON_ASSISTANT) ?? '';
    expect(Object.keys(JSON.parse(texte))).toEqual([
      'etape',
      'identifiant',
      'nomOrganisme',
      'paysCode',
      'villeSignature',
      'signataireNom',
      'signataireFonction',
    ]);
    expect(texte).not.toContain('123456');
    expect(restaurerBrouillon(valeursInitialesAssistant)).toEqual({ ...valeurs, pin: '' });
  });

  it.each([
    ['not JSON', '{etape'],
    ['not an object', '[1,2]'],
    ['null', 'null'],
  ])('un brouillon illisible (%s) est ignoré', (_cas, texte) => {
    localStorage.setItem(CLE_BROUILLON_ASSISTANT, texte);
    expect(restaurerBrouillon(valeursInitialesAssistant)).toEqual(valeursInitialesAssistant);
  });

  it('ne reprend une clé que si son type est le bon', () => {
    localStorage.setItem(CLE_BROUILLON_ASSISTANT, JSON.stringify({ etape: '2', identifiant: 7, nomOrganisme: 'Kaya', paysCode: null }));
    expect(restaurerBrouillon(valeursInitialesAssistant)).toEqual({ ...valeursInitialesAssistant, nomOrganisme: 'Kaya' });
  });

  it('effacerBrouillon retire la clé ; un stockage refusé est ignoré', () => {
    enregistrerBrouillon(texteBrouillon(valeursInitialesAssistant));
    effacerBrouillon();
    expect(localStorage.getItem(CLE_BROUILLON_ASSISTANT)).toBeNull();
    const refus = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('quota');
    });
    expect(() => enregistrerBrouillon(texteBrouillon(valeursInitialesAssistant))).not.toThrow();
    refus.mockRestore();
  });
});
