// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Structure } from '../../foundation/store/types';
import { AssistantInitialisation } from './AssistantInitialisation';
import { CLE_BROUILLON_ASSISTANT } from './brouillon';

type Terminer = (identifiant: string, pin: string, structure: Structure) => Promise<void>;

beforeEach(() => localStorage.clear());
afterEach(cleanup);

function monter(onTerminer: Terminer = vi.fn<Terminer>().mockResolvedValue(undefined), onRejoindreEquipe = vi.fn()) {
  const rendu = render(<AssistantInitialisation onTerminer={onTerminer} onRejoindreEquipe={onRejoindreEquipe} />);
  return { ...rendu, onTerminer, onRejoindreEquipe };
}

const champ = (testId: string) => screen.getByTestId(testId) as HTMLInputElement;
const saisir = (element: HTMLElement, valeur: string) => fireEvent.change(element, { target: { value: valeur } });
const creer = () => fireEvent.click(screen.getByTestId('bouton-creer-proprietaire'));
const erreur = () => screen.queryByRole('alert')?.textContent ?? null;

describe('étape 1', () => {
  it('montre les valeurs de départ et la liste des pays', () => {
    monter();
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe('TALMOR Terres Vives Pro');
    expect(screen.getByText("Initialisation de l'appareil maître")).toBeTruthy();
    expect(champ('champ-identifiant').value).toBe('proprietaire');
    expect(champ('champ-pin').value).toBe('');
    const pays = screen.getByTestId('champ-pays') as HTMLSelectElement;
    expect(pays.value).toBe('CG');
    expect(pays.selectedOptions[0].textContent).toBe('République du Congo (+242 — FCFA)');
    expect(pays.options).toHaveLength(13);
    expect(pays.options[0].textContent).toBe('Cameroun (+237 — FCFA)');
    expect(screen.getByLabelText('Identifiant du Propriétaire *')).toBe(champ('champ-identifiant'));
    expect(screen.getByLabelText('Code PIN personnel (6 chiffres) *')).toBe(champ('champ-pin'));
  });

  it.each([
    ['12a-34', '1234'],
    ['1234567', '123456'],
  ])('le PIN %j devient %j', (tape, garde) => {
    monter();
    saisir(champ('champ-pin'), tape);
    expect(champ('champ-pin').value).toBe(garde);
  });
});

describe('étape 2', () => {
  it('montre ses défauts et ses indications de mise en page, et revient à l’étape 1', () => {
    monter();
    fireEvent.click(screen.getByText('Configurer ma structure'));
    expect((screen.getByLabelText('Ville de signature') as HTMLInputElement).value).toBe('Brazzaville');
    expect((screen.getByLabelText('Fonction du signataire') as HTMLInputElement).value).toBe('Le Directeur');
    const ville = screen.getByLabelText('Ville de signature').parentElement as HTMLElement;
    expect(ville.className).toBe('talmor-field court');
    expect(ville.dataset).toMatchObject({ ratioPct: '35', profilLargeur: 'modere', ligneForm: '0' });
    expect(ville.style.getPropertyValue('--talmor-ratio')).toBe('35');
    expect(ville.parentElement?.dataset.agencementAdaptatif).toBe('1');
    fireEvent.click(screen.getByText('Précédent'));
    expect(champ('champ-identifiant')).toBeTruthy();
  });
});

describe('création', () => {
  it.each([
    ['', '123456', "L'identifiant Propriétaire est obligatoire."],
    ['awa', '12345', 'Le code PIN doit comporter exactement 6 chiffres.'],
  ])('identifiant %j et PIN %j : %s', (identifiant, pin, message) => {
    const { onTerminer } = monter();
    saisir(champ('champ-identifiant'), identifiant);
    saisir(champ('champ-pin'), pin);
    creer();
    expect(erreur()).toBe(message);
    expect(onTerminer).not.toHaveBeenCalled();
  });

  it('un PIN de cinq chiffres soumis depuis l’étape 2 reste sur l’étape 2', () => {
    monter();
    saisir(champ('champ-pin'), '12345');
    fireEvent.click(screen.getByText('Configurer ma structure'));
    creer();
    expect(erreur()).toBe('Le code PIN doit comporter exactement 6 chiffres.');
    expect(screen.getByLabelText('Nom de votre structure')).toBeTruthy();
  });

  it('transmet l’identifiant nettoyé, le PIN et la structure, puis efface le brouillon', async () => {
    const { onTerminer } = monter();
    saisir(champ('champ-identifiant'), '  Awa ');
    saisir(champ('champ-pin'), '123456');
    saisir(screen.getByTestId('champ-pays'), 'CD');
    fireEvent.click(screen.getByText('Configurer ma structure'));
    saisir(screen.getByLabelText('Nom de votre structure'), ' Ferme Kaya ');
    saisir(screen.getByLabelText('Fonction du signataire'), '');
    expect(localStorage.getItem(CLE_BROUILLON_ASSISTANT)).toContain('Ferme Kaya');
    await act(async () => creer());
    expect(onTerminer).toHaveBeenCalledOnce();
    const [identifiant, pin, structure] = vi.mocked(onTerminer).mock.calls[0];
    expect([identifiant, pin]).toEqual(['Awa', '123456']);
    expect(structure).toMatchObject({
      nomOrganisme: 'Ferme Kaya',
      paysCode: 'CD',
      devise: 'CDF',
      mentionsDroite: 'République démocratique du Congo\nDevise : CDF (CDF)',
      signataireFonction: 'Le Responsable',
    });
    expect(localStorage.getItem(CLE_BROUILLON_ASSISTANT)).toBeNull();
  });

  it('un second appui pendant la création est ignoré et le bouton dit qu’il travaille', async () => {
    let finir: () => void = () => undefined;
    const onTerminer = vi.fn<Terminer>(() => new Promise<void>((resoudre) => (finir = resoudre)));
    monter(onTerminer);
    saisir(champ('champ-pin'), '123456');
    creer();
    fireEvent.submit(screen.getByTestId('assistant-initialisation'));
    const bouton = screen.getByTestId('bouton-creer-proprietaire') as HTMLButtonElement;
    expect(bouton.textContent).toBe('Création du compte en cours…');
    expect(bouton.disabled).toBe(true);
    expect(onTerminer).toHaveBeenCalledOnce();
    await act(async () => finir());
    expect(bouton.textContent).toBe('Créer le compte et démarrer');
  });

  it('un échec est dit en français, garde les valeurs et le brouillon, et permet de recommencer', async () => {
    const onTerminer = vi
      .fn<Terminer>()
      .mockRejectedValueOnce(new Error("Le compte n'a pas pu être créé : l'appareil a refusé l'enregistrement."))
      .mockResolvedValueOnce(undefined);
    monter(onTerminer);
    saisir(champ('champ-pin'), '123456');
    await act(async () => creer());
    expect(erreur()).toBe("Le compte n'a pas pu être créé : l'appareil a refusé l'enregistrement.");
    expect(champ('champ-pin').value).toBe('123456');
    expect(localStorage.getItem(CLE_BROUILLON_ASSISTANT)).not.toBeNull();
    await act(async () => creer());
    expect(onTerminer).toHaveBeenCalledTimes(2);
    expect(erreur()).toBeNull();
  });
});

describe('brouillon', () => {
  it('après un redémarrage, tout revient sauf le PIN, sur la bonne étape', () => {
    const premier = monter();
    saisir(champ('champ-identifiant'), 'Awa');
    saisir(champ('champ-pin'), '654321');
    fireEvent.click(screen.getByText('Configurer ma structure'));
    saisir(screen.getByLabelText('Nom complet du signataire'), 'Awa Diallo');
    expect(localStorage.getItem(CLE_BROUILLON_ASSISTANT)).not.toContain('654321');
    premier.unmount();

    monter();
    expect((screen.getByLabelText('Nom complet du signataire') as HTMLInputElement).value).toBe('Awa Diallo');
    fireEvent.click(screen.getByText('Précédent'));
    expect(champ('champ-identifiant').value).toBe('Awa');
    expect(champ('champ-pin').value).toBe('');
  });
});

it('« Rejoindre mon équipe (Wi-Fi local) » passe la main', () => {
  const { onRejoindreEquipe } = monter();
  fireEvent.click(screen.getByTestId('btn-rejoindre-equipe-accueil'));
  expect(onRejoindreEquipe).toHaveBeenCalledOnce();
  expect(screen.getByTestId('btn-rejoindre-equipe-accueil').textContent).toContain('Rejoindre mon équipe (Wi-Fi local)');
});
