// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ContexteRacine } from '../etat/contexteRacine';
import { ecranDiffere, vueDifferee } from './vueDifferee';

afterEach(cleanup);

/** A loader held until the test lets it go, as a chunk still on its way. */
function chargeurRetenu<T>(valeur: T) {
  let liberer: () => void = () => undefined;
  const arrivee = new Promise<void>((ok) => (liberer = ok));
  const charger = vi.fn(async () => {
    await arrivee;
    return valeur;
  });
  return { charger, liberer: () => act(async () => liberer()) };
}

const contexte = (nom: string, ouvert = true) => ({ etat: { nom, ouvert } }) as unknown as ContexteRacine;
const nomDe = (ctx: ContexteRacine) => (ctx.etat as unknown as { nom: string }).nom;

describe('vueDifferee', () => {
  it('montre un état de chargement accessible, puis l’écran avec le contexte du moment', async () => {
    const { charger, liberer } = chargeurRetenu((ctx: ContexteRacine) => <p>écran de {nomDe(ctx)}</p>);
    const rendre = vueDifferee(charger);
    const { rerender } = render(<>{rendre(contexte('Awa'))}</>);
    expect(screen.getByRole('status').textContent).toBe("Chargement de l'écran...");
    await liberer();
    expect(screen.getByText('écran de Awa')).toBeTruthy();
    expect(screen.queryByRole('status')).toBeNull();
    rerender(<>{rendre(contexte('Kofi'))}</>);
    expect(screen.getByText('écran de Kofi')).toBeTruthy();
    // Shown again, elsewhere: the code already came, nothing is fetched twice.
    render(<>{rendre(contexte('Ama'))}</>);
    expect(screen.getByText('écran de Ama')).toBeTruthy();
    expect(charger).toHaveBeenCalledTimes(1);
  });

  it('une vue fermée ne charge rien tant qu’elle ne s’ouvre pas', async () => {
    const { charger, liberer } = chargeurRetenu(() => <p>modale</p>);
    const rendre = vueDifferee(charger, (ctx) => (ctx.etat as unknown as { ouvert: boolean }).ouvert);
    const { container, rerender } = render(<>{rendre(contexte('Awa', false))}</>);
    expect(container.innerHTML).toBe('');
    expect(charger).not.toHaveBeenCalled();
    rerender(<>{rendre(contexte('Awa', true))}</>);
    await liberer();
    expect(screen.getByText('modale')).toBeTruthy();
  });
});

describe('ecranDiffere', () => {
  it('l’étape d’ouverture de l’écran chargé reçoit le contexte une fois son code arrivé', async () => {
    const aLOuverture = vi.fn();
    const { charger, liberer } = chargeurRetenu({ rendre: () => <p>paramètres</p>, aLOuverture });
    const ecran = ecranDiffere(charger);
    const ctx = contexte('Awa');
    ecran.aLOuverture?.(ctx);
    expect(aLOuverture).not.toHaveBeenCalled();
    await liberer();
    expect(aLOuverture).toHaveBeenCalledWith(ctx);
  });
});
