// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { journaliser } from '../../foundation/journal/journal';
import type { Compte } from '../../foundation/secrets/compte';
import { ajouterCompte } from '../../foundation/store/comptes';
import { altererEntreeJournal } from '../../foundation/essais/scenariosStockage';
import { viderBase } from '../../foundation/essais/viderBase';
import { declencherRetour } from '../../interface/evenementsRetour';
import { ApplicationRacine } from '../racine/ApplicationRacine';
import { CLE_SESSION_UID } from '../racine/demarrage';
import { lecturesBaseLocale } from '../services/demarrage/lecturesBase';

vi.setConfig({ testTimeout: 20_000 });

// The administration screens inside the real root, with its navigation and Back protocol:
// drawn at once rather than loaded on first use, beside a stand-in dashboard.
vi.mock('./ecransBranches', async (reel) => {
  const module = await reel<typeof import('./ecransBranches')>();
  const administration = await import('./branchementsAdministration');
  return {
    ...module,
    ecransBranches: {
      ...module.ecransBranches,
      accueil: { rendre: () => <p>accueil</p> },
      journal: administration.ecranJournal,
      parametres: administration.ecranParametres,
      mises_a_jour: administration.ecranMisesAJour,
    },
    vueModaleSauvegarde: administration.modaleSauvegarde,
  };
});

const compte = (role: Compte['role']): Compte => ({
  id: 'c1',
  identifiant: 'awa',
  nom_affiche: 'Awa',
  nom_complet: 'Awa Diallo',
  role,
  sel_hex: '',
  pin_hash_hex: '',
  actif: true,
  cree_le: '',
});

async function demarrer(role: Compte['role']) {
  await ajouterCompte(compte(role));
  sessionStorage.setItem(CLE_SESSION_UID, 'c1');
  render(<ApplicationRacine base={lecturesBaseLocale} />);
  await screen.findByText('accueil');
}

beforeEach(async () => {
  vi.stubGlobal('innerWidth', 1366);
  vi.stubGlobal('innerHeight', 768);
  vi.stubGlobal('scrollTo', () => undefined);
  await viderBase();
});

afterEach(() => {
  cleanup();
  sessionStorage.clear();
  localStorage.clear();
  vi.unstubAllGlobals();
});

describe('le propriétaire', () => {
  it('ouvre les paramètres ; Retour ferme la fenêtre de sauvegarde sans quitter l’écran ; les mises à jour sont proposées', async () => {
    await demarrer('proprietaire');
    fireEvent.click(screen.getByTestId('bouton-parametres'));
    await screen.findByTestId('ecran-parametres');
    fireEvent.click(screen.getByTestId('btn-exporter-sauvegarde'));
    expect(screen.getByTestId('modal-sauvegarde')).toBeTruthy();
    act(() => declencherRetour());
    expect(screen.queryByTestId('modal-sauvegarde')).toBeNull();
    expect(screen.getByTestId('ecran-parametres')).toBeTruthy();
    fireEvent.click(screen.getByTestId('param-ouvrir-mises-a-jour'));
    expect(screen.getByTestId('ecran-mises-a-jour')).toBeTruthy();
    act(() => declencherRetour());
    expect(screen.getByTestId('ecran-parametres')).toBeTruthy();
  });

  it('le journal s’ouvre dans l’ordre de la chaîne et garde la phrase de vérification après un aller-retour', async () => {
    await journaliser('awa', 'PREMIERE', 'x', '');
    const seconde = await journaliser('awa', 'SECONDE', 'x', '');
    await altererEntreeJournal(seconde.id, { horodatage: '2000-01-01T00:00:00.000Z' });
    await demarrer('proprietaire');
    fireEvent.click(screen.getByTestId('nav-journal'));
    await waitFor(() => expect(screen.getAllByRole('row')).toHaveLength(3));
    expect(screen.getAllByRole('row')[1].textContent).toContain('SECONDE');
    fireEvent.click(screen.getByTestId('btn-verifier-journal'));
    expect((await screen.findByTestId('resultat-journal')).textContent).toBe("Anomalie détectée à l'index 1.");
    act(() => declencherRetour());
    fireEvent.click(screen.getByTestId('nav-journal'));
    expect(screen.getByTestId('resultat-journal').textContent).toBe("Anomalie détectée à l'index 1.");
  });
});

describe('le gestionnaire', () => {
  it('voit le journal mais ni les paramètres ni leur bouton', async () => {
    await demarrer('gestionnaire');
    expect(screen.queryByTestId('bouton-parametres')).toBeNull();
    fireEvent.click(screen.getByTestId('nav-journal'));
    await screen.findByTestId('ecran-journal');
  });
});
