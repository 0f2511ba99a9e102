// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Compte } from '../../foundation/secrets/compte';
import { ajouterCompte } from '../../foundation/store/comptes';
import { viderBase } from '../../foundation/essais/viderBase';
import { declencherRetour } from '../../interface/evenementsRetour';
import { ApplicationRacine } from '../racine/ApplicationRacine';
import { CLE_SESSION_UID } from '../racine/demarrage';
import { lecturesBaseLocale } from '../services/demarrage/lecturesBase';
import { structureParDefaut } from '../../foundation/store/types';
import { contexteEssai } from '../essais/etatEssai';
import { ecranAide } from './brancheAide';

vi.setConfig({ testTimeout: 20_000 });

// The help inside the real root: reached from the dashboard and the side bar, leading
// to a module and to the updates screen, and left with Back.
// The real dashboard and help, drawn at once; the screens they lead to as stand-ins.
vi.mock('./ecransBranches', async (reel) => {
  const module = await reel<typeof import('./ecransBranches')>();
  const { ecransEssai } = await import('../essais/ecransEssai');
  const { ecranAccueil } = await import('./branchementsAccueil');
  const { ecranAide } = await import('./brancheAide');
  const temoin = (texte: string) => ({ rendre: () => <p>{texte}</p> });
  return {
    ...module,
    ecransBranches: {
      ...ecransEssai,
      accueil: ecranAccueil,
      aide: ecranAide,
      mises_a_jour: temoin('mises à jour'),
      formation: temoin('formation'),
      module: { rendre: (ctx: { moduleCourant: { nom: string } }) => <p>{`module ${ctx.moduleCourant.nom}`}</p> },
    },
  };
});

const proprietaire: Compte = {
  id: 'c1',
  identifiant: 'awa',
  nom_affiche: 'Awa',
  nom_complet: 'Awa Diallo',
  role: 'proprietaire',
  sel_hex: '',
  pin_hash_hex: '',
  actif: true,
  cree_le: '',
};

beforeEach(() => {
  vi.stubGlobal('innerWidth', 1366);
  vi.stubGlobal('innerHeight', 768);
  vi.stubGlobal('scrollTo', () => undefined);
});

afterEach(() => {
  cleanup();
  sessionStorage.clear();
  localStorage.clear();
  vi.unstubAllGlobals();
});

describe('l’aide branchée', () => {
  beforeEach(async () => {
    await viderBase();
    await ajouterCompte(proprietaire);
    sessionStorage.setItem(CLE_SESSION_UID, 'c1');
    render(<ApplicationRacine base={lecturesBaseLocale} />);
    await screen.findByTestId('accueil');
  });

  it('le tableau de bord offre le guide interactif, qui mène à la formation ; Retour y revient', () => {
    fireEvent.click(screen.getByRole('button', { name: 'Guide interactif' }));
    expect(screen.getByTestId('ecran-aide')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Ouvrir la Formation' }));
    expect(screen.getByText('formation')).toBeTruthy();
    act(() => declencherRetour());
    expect(screen.getByTestId('ecran-aide')).toBeTruthy();
    act(() => declencherRetour());
    expect(screen.getByTestId('accueil')).toBeTruthy();
  });

  it('mène au module de l’onglet et, sur le poste patron, aux mises à jour', () => {
    fireEvent.click(screen.getByTestId('nav-aide'));
    fireEvent.click(screen.getByRole('button', { name: 'Ouvrir Mises à jour & Nouveautés' }));
    expect(screen.getByText('mises à jour')).toBeTruthy();
    act(() => declencherRetour());
    fireEvent.click(screen.getByTestId('onglet-aide-module4'));
    fireEvent.click(screen.getByTestId('aide-ouvrir-module4'));
    expect(screen.getByText('module Récoltes Vivrières & Cultures de Rente')).toBeTruthy();
  });
});

describe('sur la page d’un collaborateur', () => {
  it('la carte des mises à jour n’a pas de bouton', () => {
    const contexte = contexteEssai({ modeCollaborateur: true, structureCourante: structureParDefaut });
    render(<>{ecranAide.rendre(contexte)}</>);
    expect(screen.getByTestId('ecran-aide')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Ouvrir Mises à jour & Nouveautés' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Ouvrir la Formation' }));
    expect(contexte.allerEcran).toHaveBeenCalledWith('formation');
  });
});
