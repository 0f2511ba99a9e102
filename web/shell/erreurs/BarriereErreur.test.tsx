// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { documentTest, structureTest } from '../../documents/outilsTestDocuments';
import { VisualiseurA4 } from '../../documents/visualiseur/VisualiseurA4';
import type { Structure } from '../../foundation/store/types';
import { compteEssai, contexteCourant, demarrerRacine, ecranMontre, ecransEssai } from '../racine/outilsTestRacine';
import { BarriereErreur } from './BarriereErreur';

function Panne({ message }: { message: string }): never {
  throw new Error(message);
}

beforeEach(() => {
  // React reports every caught fault on the console; the tests look at the page instead.
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  vi.stubGlobal('scrollTo', () => undefined);
});

afterEach(() => {
  cleanup();
  sessionStorage.clear();
  vi.unstubAllGlobals();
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

describe('dans le cadre', () => {
  it("un écran en panne laisse l'en-tête et la navigation ; « Retour à l'accueil » rouvre le tableau de bord", async () => {
    const ecrans = { ...ecransEssai, apropos: { rendre: () => <Panne message="valeur inattendue" /> } };
    await demarrerRacine([compteEssai('a')], 'a', ecrans);
    act(() => contexteCourant().allerEcran('apropos'));
    expect(screen.getByTestId('erreur-affichage').textContent).toContain("Impossible d'afficher cet écran.");
    expect(document.querySelector('header.talmor-header')).not.toBeNull();
    fireEvent.click(screen.getByTestId('btn-retour-erreur-affichage'));
    expect(ecranMontre()).toBe('ecran-accueil');
    expect(screen.queryByTestId('erreur-affichage')).toBeNull();
  });
});

describe('dans le visualiseur', () => {
  it('une identité dont les niveaux ne sont pas une liste : le visualiseur s’ouvre, ses commandes restent, la feuille le dit', () => {
    const onFermer = vi.fn();
    const structure = { ...structureTest(), niveaux: 'Direction' } as unknown as Structure;
    render(
      <VisualiseurA4
        {...documentTest({ titre: 'État — Parcelles', structure })}
        typeDocument="liste"
        orientation="portrait"
        onChangerOrientation={vi.fn()}
        onImprimer={vi.fn()}
        onTelechargerPdf={vi.fn()}
        onFermer={onFermer}
      />,
    );
    const feuille = within(screen.getByTestId('apercu-feuille-a4'));
    expect(feuille.getByRole('alert').textContent).toContain("Impossible d'afficher ce document.");
    expect(screen.getByTestId('doc-page-ind').textContent).toBe('Page 1 sur 1');
    expect(screen.getByTestId('apercu-telecharger-pdf')).toBeTruthy();
    fireEvent.click(feuille.getByRole('button', { name: "Fermer l'aperçu" }));
    expect(onFermer).toHaveBeenCalledTimes(1);
  });
});
