// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  ajouterFileHorsLigne,
  lireFileHorsLigne,
  lireJetonWifi,
  lireReconnexion,
  lireUrlMaitre,
  memoriserJetonWifi,
  memoriserReconnexion,
} from '../../foundation/lan';
import { ApplicationRacine } from '../racine/ApplicationRacine';
import { baseEssai } from '../essais/racineEssai';

vi.mock('../ecrans/ecransBranches', async (reel) => (await import('../essais/ecransEssai')).avecEcransEssai(await reel()));

vi.setConfig({ testTimeout: 20_000 });

// A collaborator's device joined by the owner's approval, on a page served by the
// owner's computer, started again and again: each start is a page reload.
const ADRESSE = 'http://192.168.1.10:47820';
const RECORD = { identifiant: 'marie', reconnect_secret: 's'.repeat(64), master_url: ADRESSE };
const marie = { id: 'c-marie', identifiant: 'marie', nom_affiche: 'Marie', nom_complet: 'Marie Koné', role: 'operateur' };
const enAttente = { op_uuid: 'op-1', type: 'delete' as const, table: 'parcelles', id: 'p-1', cree_le: '2026-12-01T08:00:00.000Z' };

let requetes: string[] = [];

function posteMaitre() {
  let numero = 0;
  const reponses: Record<string, () => object> = {
    'GET /api/wifi/info': () => ({ mode_principal: true, structure_nom: 'Ferme Kaya' }),
    'POST /api/wifi/reconnexion': () => ({ ok: true, token: `jeton-${(numero += 1)}`, compte: marie }),
    'GET /api/wifi/snapshot': () => ({ ok: true, compte: marie, tables: {} }),
    'POST /api/wifi/logout': () => ({ ok: true }),
  };
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit = {}) => {
      const route = `${init.method ?? 'GET'} ${new URL(url, ADRESSE).pathname}`;
      requetes.push(route);
      const corps = reponses[route]?.() ?? { ok: false, erreur: 'Route inconnue.' };
      return new Response(JSON.stringify(corps), { status: reponses[route] ? 200 : 404, headers: { 'Content-Type': 'application/json' } });
    }),
  );
}

/** A reload: the page goes, web storage stays (session storage too, unless the tab was closed). */
async function demarrerPage() {
  cleanup();
  requetes = [];
  render(<ApplicationRacine base={baseEssai()} />);
  await waitFor(() => expect(screen.queryByText(/^Chargement de/)).toBeNull());
}

const sessionOuverte = () => screen.findByTestId('banniere-wifi-secondaire');
const ecranRejoindre = () => screen.findByTestId('ecran-rejoindre-equipe');

let visibilite: DocumentVisibilityState = 'visible';

beforeEach(() => {
  const marqueur = document.createElement('meta');
  marqueur.name = 'talmor-wifi-host';
  document.head.append(marqueur);
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => visibilite });
  vi.stubGlobal('innerWidth', 1366);
  vi.stubGlobal('innerHeight', 768);
  vi.stubGlobal('scrollTo', () => undefined);
  posteMaitre();
  // What an accepted join request left on the device, and a write made off the network.
  memoriserReconnexion(RECORD);
  memoriserJetonWifi('jeton-0');
  ajouterFileHorsLigne(enAttente);
});

afterEach(() => {
  cleanup();
  visibilite = 'visible';
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  document.head.innerHTML = '';
  localStorage.clear();
  sessionStorage.clear();
});

describe('la déconnexion d’un collaborateur et les démarrages suivants', () => {
  it('« Déconnexion » oublie la reconnexion : le rechargement montre l’écran Rejoindre, qui demande un nouveau code', async () => {
    await demarrerPage();
    fireEvent.click(await screen.findByTestId('btn-deconnexion-wifi'));
    await ecranRejoindre();
    const attendu = "Vous avez été déconnecté de l'équipe. Pour revenir, demandez au patron un nouveau code à 6 chiffres.";
    expect(screen.getByTestId('erreur-rejoindre').textContent).toBe(attendu);
    // The mode, the owner's address and the queue stay; only what signs in again goes.
    expect([lireJetonWifi(), lireReconnexion(), localStorage.getItem('talmor-wifi-mode-secondaire')]).toEqual(['', null, '1']);
    expect(lireUrlMaitre()).toBe(ADRESSE);
    expect(lireFileHorsLigne()).toEqual([enAttente]);

    await demarrerPage();
    await ecranRejoindre();
    expect(screen.queryByTestId('banniere-wifi-secondaire')).toBeNull();
    expect(requetes).toEqual(['GET /api/wifi/info']);
    // The reload says it again, until a join or a login succeeds.
    expect(screen.getByTestId('erreur-rejoindre').textContent).toBe(attendu);
  });

  describe('ouverte par le lien d’invitation', () => {
    const CODE_UTILISE = '123456';
    const champCode = () => (screen.getByTestId('wifi-input-code') as HTMLInputElement).value;
    const nouveauCode = "Vous avez été déconnecté de l'équipe. Pour revenir, demandez au patron un nouveau code à 6 chiffres.";

    beforeEach(() => {
      window.history.replaceState(null, '', `/rejoindre-equipe?invite=${CODE_UTILISE}`);
    });
    afterEach(() => {
      window.history.replaceState(null, '', '/');
    });

    async function seDeconnecter() {
      await demarrerPage();
      fireEvent.click(await screen.findByTestId('btn-deconnexion-wifi'));
      await ecranRejoindre();
    }

    it('le code utilisé n’est plus proposé, ni aussitôt ni après un rechargement de la même adresse', async () => {
      await seDeconnecter();
      expect(champCode()).toBe('');
      await demarrerPage();
      await ecranRejoindre();
      expect(champCode()).toBe('');
      expect(screen.getByTestId('erreur-rejoindre').textContent).toBe(nouveauCode);
    });

    it('un nouveau lien d’invitation ouvert ensuite remplit le champ, sans renvoyer au patron', async () => {
      await seDeconnecter();
      window.history.replaceState(null, '', '/rejoindre-equipe?invite=654321');
      await demarrerPage();
      await ecranRejoindre();
      expect(champCode()).toBe('654321');
      expect(screen.queryByTestId('erreur-rejoindre')).toBeNull();
    });

    it('une adhésion réussie met fin à la déconnexion : le démarrage suivant reprend comme d’habitude', async () => {
      await seDeconnecter();
      const reponses = ['POST /api/wifi/rejoindre', 'GET /api/wifi/statut-demande'];
      const fetchPatron = vi.mocked(fetch).getMockImplementation();
      vi.mocked(fetch).mockImplementation(async (url, init) => {
        const route = `${init?.method ?? 'GET'} ${new URL(String(url), ADRESSE).pathname}`;
        if (route === reponses[0]) return Response.json({ ok: true, attente_approbation: true, demande_id: 'd-1' });
        if (route === reponses[1]) return Response.json({ ok: true, statut: 'acceptee', token: 'jeton-9', compte: marie, reconnect_secret: RECORD.reconnect_secret });
        return (fetchPatron as typeof fetch)(url, init);
      });
      fireEvent.change(screen.getByTestId('wifi-input-code'), { target: { value: '777777' } });
      fireEvent.click(screen.getByTestId('btn-verifier-invitation-wifi'));
      await sessionOuverte();
      expect(localStorage.getItem('talmor-wifi-deconnexion')).toBeNull();
      sessionStorage.clear();
      memoriserReconnexion(null);
      await demarrerPage();
      await ecranRejoindre();
      expect(champCode()).toBe(CODE_UTILISE);
      expect(screen.queryByTestId('erreur-rejoindre')).toBeNull();
    });
  });

  it('la fin de session après 5 minutes d’inactivité garde la reconnexion : le rechargement rouvre la session', async () => {
    await demarrerPage();
    await sessionOuverte();
    visibilite = 'hidden';
    act(() => void document.dispatchEvent(new Event('visibilitychange')));
    const plusTard = Date.now() + 6 * 60_000;
    vi.spyOn(Date, 'now').mockImplementation(() => plusTard);
    visibilite = 'visible';
    act(() => void document.dispatchEvent(new Event('visibilitychange')));
    await ecranRejoindre();
    expect(screen.getByTestId('erreur-rejoindre').textContent).toBe("Session Wi-Fi fermée après 5 minutes d'inactivité.");
    expect(lireReconnexion()).toEqual(RECORD);
    vi.restoreAllMocks();

    await demarrerPage();
    await sessionOuverte();
    expect(requetes).toContain('POST /api/wifi/reconnexion');
    expect(lireJetonWifi()).toBe('jeton-1');
  });

  it('une page rechargée ou fermée pendant la session la retrouve : par le jeton, puis par la reconnexion', async () => {
    await demarrerPage();
    await sessionOuverte();

    await demarrerPage();
    await sessionOuverte();
    expect(requetes).not.toContain('POST /api/wifi/reconnexion');

    sessionStorage.clear();
    await demarrerPage();
    await sessionOuverte();
    expect(requetes).toContain('POST /api/wifi/reconnexion');
  });
});
