// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { BarriereErreur } from './BarriereErreur';

function Panne({ message }: { message: string }): never {
  throw new Error(message);
}

beforeEach(() => {
  // React reports every caught fault on the console; the tests look at the page instead.
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('BarriereErreur', () => {
  it('garde la panne dans sa partie : message français, données conservées, retour et rechargement au clavier', () => {
    const retour = vi.fn();
    render(
      <>
        <p>voisin intact</p>
        <BarriereErreur quoi="cet écran" retour={{ libelle: "Retour à l'accueil", action: retour }}>
          <Panne message="s.niveaux.map is not a function" />
        </BarriereErreur>
      </>,
    );
    const alerte = screen.getByRole('alert');
    expect(within(alerte).getByRole('heading').textContent).toBe("Impossible d'afficher cet écran.");
    expect(alerte.textContent).toContain('Vos données enregistrées sont conservées.');
    expect(alerte.textContent).toContain('Détail technique : s.niveaux.map is not a function');
    expect(screen.getByText('voisin intact')).toBeTruthy();
    fireEvent.click(within(alerte).getByRole('button', { name: "Retour à l'accueil" }));
    expect(retour).toHaveBeenCalledTimes(1);
    expect(within(alerte).getByRole('button', { name: 'Recharger la page' })).toBeTruthy();
  });

  it('sans panne, ne montre que son contenu', () => {
    render(
      <BarriereErreur quoi="cet écran">
        <p>contenu</p>
      </BarriereErreur>,
    );
    expect(screen.getByText('contenu')).toBeTruthy();
    expect(screen.queryByRole('alert')).toBeNull();
  });
});
