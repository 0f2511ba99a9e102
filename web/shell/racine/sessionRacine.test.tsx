// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { modulesMetier } from '../../foundation/modules/catalogue';
import type { Compte } from '../../foundation/secrets/compte';
import { hacherSecret } from '../../foundation/secrets/hachage';
import { ecrireParametre } from '../../foundation/store/parametres';
import { ajouterCompte, lireComptes } from '../../foundation/store/comptes';
import { viderBase } from '../../foundation/essais/viderBase';
import { structureParDefaut } from '../../foundation/store/types';
import { enregistrerProprietaire } from '../services/proprietaire/enregistrerProprietaire';
import { vueRejoindreEquipe } from '../ecrans/branchementsCollaborateur';
import { ApplicationRacine } from './ApplicationRacine';
import type { ContexteRacine } from '../etat/contexteRacine';
import { CLE_SESSION_UID } from './demarrage';
import { lecturesBaseLocale, type LecturesBaseLocale } from '../services/demarrage/lecturesBase';

// The real PBKDF2 with fewer rounds, so each PIN takes milliseconds.
vi.mock('../../foundation/secrets/hachage', async (original) => {
  const vrai = await original<typeof import('../../foundation/secrets/hachage')>();
  return { ...vrai, hacherSecret: vi.fn((secret: string, sel: string) => vrai.hacherSecret(secret, sel, 1000)) };
});

// The whole suite runs in parallel on a shared machine: allow the store and the key derivation their time.
vi.setConfig({ testTimeout: 20_000 });

const SEL = '00112233445566778899aabbccddeeff';
const MINUTE = 60_000;
const CLE_MODE_SECONDAIRE = 'talmor-wifi-mode-secondaire';

async function compte(identifiant: string, pin: string): Promise<Compte> {
  return {
    id: `id-${identifiant}`,
    identifiant,
    nom_affiche: identifiant,
    nom_complet: `${identifiant} Diallo`,
    role: 'proprietaire',
    sel_hex: SEL,
    pin_hash_hex: await hacherSecret(pin, SEL),
    actif: true,
    cree_le: '2026-01-01T00:00:00.000Z',
  };
}

// The real join screen, watched for the context it receives.
vi.mock('../ecrans/branchementsCollaborateur', async (reel) => {
  const module = await reel<typeof import('../ecrans/branchementsCollaborateur')>();
  return { ...module, vueRejoindreEquipe: vi.fn(module.vueRejoindreEquipe) };
});
const contexteRejoindre = () => vi.mocked(vueRejoindreEquipe).mock.lastCall?.[0] as ContexteRacine;

function demarrer({ base = lecturesBaseLocale }: { base?: LecturesBaseLocale } = {}) {
  render(<ApplicationRacine base={base} />);
}

async function ouvertSur(compteOuvert: Compte) {
  await ajouterCompte(compteOuvert);
  await ecrireParametre('structure', { ...structureParDefaut, nomOrganisme: 'Ferme Kaya' });
  sessionStorage.setItem(CLE_SESSION_UID, compteOuvert.id);
  demarrer();
  await screen.findByTestId('accueil');
}

const saisirPin = (pin: string) => fireEvent.change(screen.getByTestId('login-pin'), { target: { value: pin } });

beforeEach(async () => {
  vi.stubGlobal('innerWidth', 1366);
  vi.stubGlobal('innerHeight', 768);
  await viderBase();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  sessionStorage.clear();
  localStorage.clear();
});

describe('création du Propriétaire', () => {
  it("l'assistant crée le compte et ouvre le tableau de bord ; un rechargement le rouvre", async () => {
    demarrer();
    fireEvent.change(await screen.findByTestId('champ-identifiant'), { target: { value: 'Awa' } });
    fireEvent.change(screen.getByTestId('champ-pin'), { target: { value: '135790' } });
    fireEvent.change(screen.getByTestId('champ-pays'), { target: { value: 'CM' } });
    fireEvent.click(screen.getByTestId('bouton-creer-proprietaire'));
    await screen.findByTestId('accueil');
    const [proprietaire] = await lireComptes();
    expect(sessionStorage.getItem(CLE_SESSION_UID)).toBe(proprietaire.id);
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe('Tableau de bord — Mon Entreprise');
    expect(screen.getByTestId('charger-exemples-accueil')).toBeTruthy();

    cleanup();
    demarrer();
    await screen.findByTestId('accueil');
  });

  it("une autre fenêtre a créé le Propriétaire avant : celle-ci passe au verrou de ce compte, sans second compte", async () => {
    demarrer();
    fireEvent.change(await screen.findByTestId('champ-pin'), { target: { value: '222222' } });
    await enregistrerProprietaire('awa', '111111', structureParDefaut);
    fireEvent.click(screen.getByTestId('bouton-creer-proprietaire'));
    await screen.findByTestId('ecran-connexion');
    expect(screen.getByText('Un compte Propriétaire existe déjà sur cet appareil : déverrouillez-le avec son code PIN.')).toBeTruthy();
    expect((screen.getByTestId('login-identifiant') as HTMLInputElement).value).toBe('awa');
    expect((await lireComptes()).length).toBe(1);
  });
});

describe('verrouillage', () => {
  it('le bouton du bandeau verrouille ; plus rien de la session ne reste dans la page ; le bon PIN la rouvre', async () => {
    const awa = await compte('awa', '135790');
    await ouvertSur(awa);
    expect(document.body.textContent).toContain('Ferme Kaya');
    fireEvent.click(screen.getByTestId('bouton-verrouiller'));
    expect(screen.getByText('Session verrouillée manuellement.')).toBeTruthy();
    expect(sessionStorage.getItem(CLE_SESSION_UID)).toBeNull();
    for (const trace of ['Ferme Kaya', 'Tableau de bord', 'awa Diallo', ...modulesMetier.map((m) => m.nom)]) {
      expect(document.body.textContent).not.toContain(trace);
    }
    saisirPin('135790');
    fireEvent.click(screen.getByTestId('bouton-deverrouiller'));
    await screen.findByTestId('accueil');
    expect(sessionStorage.getItem(CLE_SESSION_UID)).toBe(awa.id);
  });

  it("15 minutes sans activité : le verrou au premier contrôle à 15 minutes ou après", async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'Date'] });
    await ouvertSur(await compte('awa', '135790'));
    act(() => vi.advanceTimersByTime(15 * MINUTE - 15_000));
    expect(screen.getByTestId('accueil')).toBeTruthy();
    act(() => vi.advanceTimersByTime(15_000));
    expect(screen.getByText("Verrouillage automatique après 15 minutes d'inactivité.")).toBeTruthy();
    expect(screen.queryByTestId('accueil')).toBeNull();
  });

  it('20 minutes en arrière-plan : le verrou dès le retour', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'Date'] });
    await ouvertSur(await compte('awa', '135790'));
    const visibilite = (etat: string) => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, value: etat });
      act(() => {
        document.dispatchEvent(new Event('visibilitychange'));
      });
    };
    visibilite('hidden');
    vi.setSystemTime(Date.now() + 20 * MINUTE);
    visibilite('visible');
    expect(screen.getByText('Verrouillage automatique après 15 minutes en arrière-plan.')).toBeTruthy();
  });

  it('le verrou relit les comptes ; un échec le dit en français et « Réessayer » relit', async () => {
    const awa = await compte('awa', '135790');
    await ajouterCompte(awa);
    sessionStorage.setItem(CLE_SESSION_UID, awa.id);
    let refus = false;
    demarrer({
      base: {
        ...lecturesBaseLocale,
        comptes: () => (refus ? Promise.reject(new Error('UnknownError')) : lecturesBaseLocale.comptes()),
      },
    });
    await screen.findByTestId('accueil');
    refus = true;
    fireEvent.click(screen.getByTestId('bouton-verrouiller'));
    const alerte = await screen.findByRole('alert');
    expect(alerte.textContent).toBe(
      'Lecture des comptes impossible sur cet appareil (UnknownError). Fermez les autres fenêtres du programme puis appuyez sur « Réessayer ».',
    );
    refus = false;
    fireEvent.click(screen.getByTestId('btn-relire-comptes'));
    await waitFor(() => expect(screen.queryByRole('alert')).toBeNull());
  });
});

describe('bascules de mode', () => {
  it("depuis le verrou : l'écran d'adhésion, jamais le cadre ; le retour au poste patron rouvre le verrou des comptes", async () => {
    await ajouterCompte(await compte('awa', '135790'));
    demarrer();
    fireEvent.click(await screen.findByTestId('btn-rejoindre-equipe-connexion'));
    await screen.findByTestId('btn-retour-mode-maitre');
    expect(localStorage.getItem(CLE_MODE_SECONDAIRE)).toBe('1');
    expect(contexteRejoindre().etat).toMatchObject({ modeCollaborateur: true, modeDemarrage: { estSecondaire: true }, utilisateurCourant: null });
    expect(screen.queryByTestId('accueil')).toBeNull();

    fireEvent.click(screen.getByTestId('btn-retour-mode-maitre'));
    await screen.findByTestId('ecran-connexion');
    expect(localStorage.getItem(CLE_MODE_SECONDAIRE)).toBeNull();
  });

  it("depuis l'assistant sur un appareil neuf : l'adhésion, puis le retour mène à l'assistant", async () => {
    demarrer();
    fireEvent.click(await screen.findByTestId('btn-rejoindre-equipe-accueil'));
    fireEvent.click(await screen.findByTestId('btn-retour-mode-maitre'));
    await screen.findByTestId('assistant-initialisation');
  });
});
