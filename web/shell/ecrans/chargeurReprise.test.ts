import { describe, expect, it, vi } from 'vitest';
import { chargeurAvecReprise } from './chargeurReprise';

describe('chargeurAvecReprise', () => {
  it('un seul chargement pour des demandes simultanées, gardé une fois arrivé', async () => {
    const charger = vi.fn(async () => 'code');
    const chargeur = chargeurAvecReprise(charger);
    expect(chargeur.valeur()).toBeUndefined();
    expect(await Promise.all([chargeur.charger(), chargeur.charger()])).toEqual(['code', 'code']);
    expect(chargeur.valeur()).toBe('code');
    await chargeur.charger();
    expect(charger).toHaveBeenCalledTimes(1);
  });

  it('un échec est rendu à chaque demandeur, puis oublié : la demande suivante charge de nouveau', async () => {
    const charger = vi.fn().mockRejectedValueOnce(new TypeError('Failed to fetch')).mockResolvedValueOnce('code');
    const chargeur = chargeurAvecReprise<string>(charger);
    const demandes = [chargeur.charger(), chargeur.charger()];
    for (const demande of demandes) await expect(demande).rejects.toThrow('Failed to fetch');
    expect(chargeur.valeur()).toBeUndefined();
    expect(await chargeur.charger()).toBe('code');
    expect(charger).toHaveBeenCalledTimes(2);
  });
});
