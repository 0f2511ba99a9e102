// @vitest-environment jsdom
// The form inside the module screen, over the page's own store.
import 'fake-indexeddb/auto';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { moduleVentes } from '../../foundation/modules/ventes';
import { lireFichesTable, placerFiches } from '../../foundation/store/fichesBrutes';
import { viderBase } from '../../foundation/essais/viderBase';
import { structureParDefaut } from '../../foundation/store/types';
import { EcranModule } from '../EcranModule';
import { exemplesDuModule, oublierEtatsModules } from '../essais/fichesModules';
import type { ProprietesEcranModule } from '../types';

// The whole suite runs in parallel on a shared machine: allow the store and the page their time.
vi.setConfig({ testTimeout: 20_000 });

const stockees = () => lireFichesTable(moduleVentes.table);

async function ouvrir(autres: Partial<ProprietesEcranModule> = {}) {
  const props: ProprietesEcranModule = {
    config: moduleVentes,
    utilisateur: 'awa',
    role: 'proprietaire',
    devise: 'FCFA',
    structure: structureParDefaut,
    modeFormation: false,
    ...autres,
  };
  const rendu = render(<EcranModule {...props} />);
  await waitFor(() => expect(screen.queryByText('Chargement des données locales...')).toBeNull());
  return rendu;
}

const champ = (cle: string) => document.getElementById(`f-${cle}`) as HTMLInputElement;
const saisir = (cle: string, texte: string) => fireEvent.change(champ(cle), { target: { value: texte } });
const retour = () => act(() => void window.dispatchEvent(new Event('talmor-back-module', { cancelable: true })));
const question = () => screen.queryByRole('dialog', { name: 'Modifications non enregistrées' });

beforeEach(async () => {
  await viderBase();
  vi.spyOn(window, 'scrollTo').mockImplementation(() => undefined);
  window.innerWidth = 1366;
});

afterEach(() => {
  cleanup();
  oublierEtatsModules();
  localStorage.clear();
  vi.restoreAllMocks();
});

describe('the form in the module screen', () => {
  it('creates a sale in the store, computed, and shows it in the list', async () => {
    const onDonneesModifiees = vi.fn();
    await ouvrir({ onDonneesModifiees });
    fireEvent.click(screen.getByRole('button', { name: 'Ajouter Vente agricole' }));
    saisir('num_bordereau', 'VAG-2026-200');
    saisir('acheteur_grossiste', 'Coopérative de Mouyondzi');
    saisir('montant_attendu', '500000');
    saisir('montant_verse', '200000');
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Enregistrer' })));
    await waitFor(() => expect(screen.getByText('Enregistrement créé avec succès.')).toBeTruthy());
    const [stockee] = await stockees();
    expect(stockee).toMatchObject({ num_bordereau: 'VAG-2026-200', reste_a_payer: 300000, est_exemple: false, version_enregistrement: 1 });
    await waitFor(() => expect(screen.getByText('VAG-2026-200')).toBeTruthy());
    expect(onDonneesModifiees).toHaveBeenCalled();
    expect(localStorage.getItem('talmor-draft-module5-op')).toBeNull();
  });

  it('edits a sample into a real record, one version up', async () => {
    await placerFiches(moduleVentes.table, exemplesDuModule(moduleVentes));
    await ouvrir();
    const ligne = screen.getByText('VAG-2026-092').closest('tr') as HTMLElement;
    fireEvent.click(within(ligne).getByRole('button', { name: /Modifier/ }));
    expect(screen.getByRole('heading', { name: 'Modifier — Vente agricole' })).toBeTruthy();
    saisir('montant_verse', '840000');
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Mettre à jour' })));
    await waitFor(() => expect(screen.getByText('Modifications enregistrées.')).toBeTruthy());
    const stockee = (await stockees()).find((fiche) => fiche.id === 'ex-module5-2');
    expect(stockee).toMatchObject({ montant_verse: 840000, reste_a_payer: 0, est_exemple: false, version_enregistrement: 2 });
  });

  it('asks before leaving changes; Back closes the question, « Abandonner » keeps the draft for the next creation', async () => {
    await ouvrir();
    fireEvent.click(screen.getByRole('button', { name: 'Ajouter Vente agricole' }));
    saisir('num_bordereau', 'VAG-BROUILLON');
    fireEvent.click(within(document.querySelector('form')!).getByRole('button', { name: 'Annuler' }));
    expect(question()).not.toBeNull();
    retour();
    expect(question()).toBeNull();
    expect(champ('num_bordereau').value).toBe('VAG-BROUILLON');
    retour();
    fireEvent.click(within(question()!).getByRole('button', { name: 'Abandonner' }));
    expect(question()).toBeNull();
    expect(champ('num_bordereau')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Ajouter Vente agricole' }));
    expect(champ('num_bordereau').value).toBe('VAG-BROUILLON');
    expect(await stockees()).toHaveLength(0);
  });

  it('leaves an unchanged form without asking', async () => {
    await ouvrir();
    fireEvent.click(screen.getByRole('button', { name: 'Ajouter Vente agricole' }));
    fireEvent.click(within(document.querySelector('form')!).getByRole('button', { name: 'Annuler' }));
    expect(question()).toBeNull();
    expect(champ('num_bordereau')).toBeNull();
  });

  it('a Back with the calendar open closes only the calendar', async () => {
    await ouvrir();
    fireEvent.click(screen.getByRole('button', { name: 'Ajouter Vente agricole' }));
    fireEvent.click(screen.getByTestId('calendrier-date_vente'));
    act(() => void window.dispatchEvent(new Event('talmor-back-cal')));
    expect(screen.queryByTestId('calendrier-popover-date_vente')).toBeNull();
    expect(champ('num_bordereau')).not.toBeNull();
  });
});
