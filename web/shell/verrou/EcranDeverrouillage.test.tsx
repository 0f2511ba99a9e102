// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { Compte } from '../../foundation/secrets/compte';
import { hacherSecret } from '../../foundation/secrets/hachage';
import { EcranDeverrouillage } from './EcranDeverrouillage';

// The whole suite runs in parallel on a shared machine: allow the store and the key derivation their time.
vi.setConfig({ testTimeout: 20_000 });

// The real PBKDF2 with fewer rounds, so each check takes milliseconds.
vi.mock('../../foundation/secrets/hachage', async (original) => {
  const vrai = await original<typeof import('../../foundation/secrets/hachage')>();
  return { ...vrai, hacherSecret: vi.fn((secret: string, sel: string) => vrai.hacherSecret(secret, sel, 1000)) };
});

const SEL = '0123456789abcdef0123456789abcdef';

async function compte(identifiant: string, pin: string, role: Compte['role'] = 'operateur', actif = true): Promise<Compte> {
  return {
    id: `id-${identifiant}`,
    identifiant,
    nom_affiche: identifiant,
    nom_complet: `Nom ${identifiant}`,
    role,
    sel_hex: SEL,
    pin_hash_hex: await hacherSecret(pin, SEL),
    actif,
    cree_le: '2026-01-01T00:00:00.000Z',
  };
}

let awa: Compte;
let zoe: Compte;
let bintou: Compte;
let ancien: Compte;

beforeAll(async () => {
  awa = await compte('Awa', '123456', 'proprietaire');
  zoe = await compte('zoe', '222222');
  bintou = await compte('bintou', '333333', 'gestionnaire');
  ancien = await compte('ancien', '444444', 'lecteur', false);
});
afterEach(cleanup);

function monter(comptes: Compte[], raison = '') {
  const onConnecte = vi.fn();
  const onRejoindreEquipe = vi.fn();
  const rendu = render(
    <EcranDeverrouillage comptes={comptes} raisonVerrouillage={raison} onConnecte={onConnecte} onRejoindreEquipe={onRejoindreEquipe} />,
  );
  return { ...rendu, onConnecte, onRejoindreEquipe };
}

const pinChamp = () => screen.getByTestId('login-pin') as HTMLInputElement;
const identifiantChamp = () => screen.getByTestId('login-identifiant') as HTMLInputElement | HTMLSelectElement;
const statut = () => document.querySelector('.talmor-pin-statut')?.textContent;
const points = () => document.querySelector('.talmor-pin-dots') as HTMLElement;
const touche = (nom: string) => fireEvent.click(screen.getByRole('button', { name: nom }));
const taper = (chiffres: string) => [...chiffres].forEach(touche);
const deverrouiller = () => act(async () => fireEvent.click(screen.getByTestId('bouton-deverrouiller')));
const message = () => screen.queryByRole('alert')?.textContent ?? null;

describe('comptes', () => {
  it('un seul compte actif : champ libre prérempli ; raison par défaut', () => {
    monter([awa, ancien]);
    expect(identifiantChamp().tagName).toBe('INPUT');
    expect(identifiantChamp().value).toBe('Awa');
    expect(screen.getByText('Session verrouillée — Déverrouillage local par PIN')).toBeTruthy();
    expect(screen.getByTestId('logo-unique-connexion').getAttribute('alt')).toBe('Logo TALMOR Terres Vives Pro');
  });

  it('plusieurs comptes actifs : une liste, le Propriétaire d’abord puis par identifiant', () => {
    monter([zoe, bintou, awa, ancien], 'Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.');
    const liste = identifiantChamp() as HTMLSelectElement;
    expect(liste.tagName).toBe('SELECT');
    expect([...liste.options].map((o) => o.textContent)).toEqual(['Nom Awa (Awa)', 'Nom bintou (bintou)', 'Nom zoe (zoe)']);
    expect(screen.getByText('Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.')).toBeTruthy();
  });
});

describe('saisie du PIN', () => {
  it('le clavier tape, efface, refuse un septième chiffre ; OK attend six chiffres', () => {
    monter([awa]);
    const ok = screen.getByRole('button', { name: 'OK' }) as HTMLButtonElement;
    expect(statut()).toBe('Saisissez vos 6 chiffres');
    expect(points().dataset.pinState).toBe('vide');
    taper('12345');
    expect(ok.disabled).toBe(true);
    expect(statut()).toBe('Saisie en cours : 5 / 6 chiffres');
    expect(document.querySelectorAll('.talmor-pin-dot.filled')).toHaveLength(5);
    taper('67');
    expect(pinChamp().value).toBe('123456');
    expect(ok.disabled).toBe(false);
    expect(statut()).toBe('6 / 6 chiffres saisis — prêt à déverrouiller');
    touche('Effacer le dernier chiffre');
    expect(pinChamp().value).toBe('12345');
  });

  it('le champ ne garde que six chiffres', () => {
    monter([awa]);
    fireEvent.change(pinChamp(), { target: { value: '12-a3456789' } });
    expect(pinChamp().value).toBe('123456');
  });
});

describe('vérification', () => {
  it('le bon PIN rend le compte, quelle que soit la casse de l’identifiant', async () => {
    const { onConnecte } = monter([awa]);
    fireEvent.change(identifiantChamp(), { target: { value: '  aWA ' } });
    taper('123456');
    await deverrouiller();
    await waitFor(() => expect(onConnecte).toHaveBeenCalledWith(awa));
    expect(message()).toBeNull();
  });

  it('un mauvais PIN vide le champ et passe en rouge, jusqu’au chiffre suivant ; dix fois de suite pareil', async () => {
    const { onConnecte } = monter([awa]);
    for (let essai = 0; essai < 10; essai++) {
      fireEvent.change(pinChamp(), { target: { value: '654321' } });
      await deverrouiller();
      await waitFor(() => expect(message()).toBe('Code PIN incorrect. Veuillez réessayer.'));
      expect(pinChamp().value).toBe('');
      expect(pinChamp().getAttribute('aria-invalid')).toBe('true');
      expect(points().dataset.pinState).toBe('erreur');
      expect(statut()).toBe('Code PIN erroné — saisissez vos 6 chiffres');
    }
    taper('1');
    expect(message()).toBeNull();
    expect(points().dataset.pinState).toBe('saisie');
    expect(pinChamp().getAttribute('aria-invalid')).toBe('false');
    expect(onConnecte).not.toHaveBeenCalled();
  }, 60_000);

  it.each([
    ['', '123456', 'Sélectionnez ou saisissez votre identifiant.'],
    ['Awa', '12345', 'Saisissez votre code PIN personnel à 6 chiffres.'],
    ['inconnu', '123456', 'Identifiant introuvable sur cet appareil.'],
    ['ancien', '444444', 'Ce compte a été révoqué par le Propriétaire.'],
  ])('identifiant %j, PIN %j : %s', async (identifiant, pin, attendu) => {
    const { onConnecte } = monter([awa, ancien]);
    fireEvent.change(identifiantChamp(), { target: { value: identifiant } });
    taper(pin);
    await deverrouiller();
    expect(message()).toBe(attendu);
    // A refusal before the hash keeps what was typed.
    expect(pinChamp().value).toBe(pin);
    expect(points().dataset.pinState).not.toBe('erreur');
    expect(onConnecte).not.toHaveBeenCalled();
  });

  it('une seule vérification à la fois : touches et bouton ne font rien pendant le calcul', async () => {
    const { onConnecte } = monter([awa]);
    taper('123456');
    fireEvent.click(screen.getByTestId('bouton-deverrouiller'));
    const bouton = screen.getByTestId('bouton-deverrouiller') as HTMLButtonElement;
    expect(bouton.textContent).toBe('Vérification...');
    expect(bouton.disabled).toBe(true);
    expect(statut()).toBe('Vérification sécurisée…');
    touche('Effacer le dernier chiffre');
    fireEvent.click(screen.getByRole('button', { name: 'OK' }));
    expect(pinChamp().value).toBe('123456');
    await waitFor(() => expect(onConnecte).toHaveBeenCalledTimes(1));
  });
});

describe('lecture des comptes', () => {
  it('un échec est dit en français avec un bouton pour réessayer', () => {
    const onRelireComptes = vi.fn();
    render(
      <EcranDeverrouillage
        comptes={[]}
        raisonVerrouillage=""
        onConnecte={vi.fn()}
        erreurComptes="Lecture des comptes impossible sur cet appareil."
        onRelireComptes={onRelireComptes}
      />,
    );
    expect(message()).toBe('Lecture des comptes impossible sur cet appareil.');
    fireEvent.click(screen.getByTestId('btn-relire-comptes'));
    expect(onRelireComptes).toHaveBeenCalledOnce();
  });

  it('les comptes relus préremplissent l’identifiant resté vide', () => {
    const { rerender } = render(<EcranDeverrouillage comptes={[]} raisonVerrouillage="" onConnecte={vi.fn()} />);
    expect(identifiantChamp().value).toBe('');
    rerender(<EcranDeverrouillage comptes={[awa]} raisonVerrouillage="" onConnecte={vi.fn()} />);
    expect(identifiantChamp().value).toBe('Awa');
  });
});

it('« Rejoindre mon équipe » passe la main', () => {
  const { onRejoindreEquipe } = monter([awa]);
  fireEvent.click(screen.getByTestId('btn-rejoindre-equipe-connexion'));
  expect(onRejoindreEquipe).toHaveBeenCalledOnce();
});
