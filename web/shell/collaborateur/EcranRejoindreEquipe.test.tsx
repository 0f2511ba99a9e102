// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { lireJetonWifi, lireReconnexion, lireUrlMaitre } from '../../foundation/lan';
import { repondre, scripterFetch, type AppelFetch } from '../../foundation/essais/navigateurEssai';
import { EcranRejoindreEquipe } from './EcranRejoindreEquipe';
import { messagesRejoindre } from '../services/collaborateur/rejoindre';

vi.setConfig({ testTimeout: 20_000 });

// The real PBKDF2 with fewer rounds, so each login takes milliseconds.
vi.mock('../../foundation/secrets/hachage', async (original) => {
  const vrai = await original<typeof import('../../foundation/secrets/hachage')>();
  return { ...vrai, hacherSecret: vi.fn((secret: string, sel: string) => vrai.hacherSecret(secret, sel, 1000)) };
});

const SEL = '0123456789abcdef0123456789abcdef';
const compte = { id: 'c-moussa', identifiant: 'moussa', nom_complet: 'Moussa Traoré', role: 'gestionnaire' };

// The page as the owner's computer serves it: every request goes to its own origin.
function pageServie(servie: boolean) {
  document.head.querySelector('meta[name="talmor-wifi-host"]')?.remove();
  if (!servie) return;
  const marqueur = document.createElement('meta');
  marqueur.name = 'talmor-wifi-host';
  document.head.append(marqueur);
}

beforeEach(() => pageServie(true));
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  localStorage.clear();
  sessionStorage.clear();
});

function monter(proprietes: Partial<Parameters<typeof EcranRejoindreEquipe>[0]> = {}) {
  const onConnecteWifi = vi.fn();
  const rendu = render(<EcranRejoindreEquipe onConnecteWifi={onConnecteWifi} {...proprietes} />);
  return { ...rendu, onConnecteWifi };
}

const champ = (testId: string) => screen.getByTestId(testId) as HTMLInputElement;
const saisir = (testId: string, valeur: string) => fireEvent.change(champ(testId), { target: { value: valeur } });
const erreur = () => screen.queryByTestId('erreur-rejoindre')?.textContent ?? '';
const information = () => screen.queryByTestId('info-rejoindre')?.textContent ?? '';
const titre = () => screen.getByRole('heading', { level: 2 }).textContent;
const corps = (appel: AppelFetch) => appel.corps as Record<string, string>;

async function rejoindreAvec(code: string) {
  saisir('wifi-input-code', code);
  fireEvent.click(screen.getByTestId('btn-verifier-invitation-wifi'));
}

describe('mode invitation', () => {
  it('reprend le code du lien ouvert sans rien envoyer avant « Rejoindre mon équipe »', () => {
    const appels = scripterFetch();
    monter({ inviteParam: ' 123456789 ', structureNom: 'Ferme Kaya' });
    expect(champ('wifi-input-code').value).toBe('123456');
    expect(titre()).toBe('Rejoindre mon équipe');
    expect(screen.getByText('TALMOR Terres Vives Pro · Ferme Kaya')).toBeTruthy();
    expect(appels).toEqual([]);
  });

  it('ne garde que six chiffres saisis ; un code incomplet est refusé sans requête', () => {
    const appels = scripterFetch();
    monter();
    saisir('wifi-input-code', '12a34-5');
    expect(champ('wifi-input-code').value).toBe('12345');
    fireEvent.click(screen.getByTestId('btn-verifier-invitation-wifi'));
    expect(erreur()).toBe(messagesRejoindre.codeIncomplet);
    expect(appels).toEqual([]);
    expect(screen.getByText('TALMOR Terres Vives Pro · Même Wi-Fi ou partage de connexion')).toBeTruthy();
  });

  it('un lien collé remplit le code, part aussitôt et retient l’adresse du poste patron', async () => {
    pageServie(false);
    const appels = scripterFetch(
      repondre(200, { mode_principal: true }),
      repondre(200, { mode_principal: true }),
      repondre(200, { ok: true, identifiant: 'moussa', nom_complet: 'Moussa Traoré', sel_hex: SEL, a_mot_de_passe: true, premier_acces: false }),
    );
    monter();
    saisir('wifi-input-code', 'http://192.168.1.10:47820/rejoindre-equipe?invite=654321');
    expect(champ('wifi-input-code').value).toBe('654321');
    await screen.findByTestId('form-connexion-collaborateur');
    expect(lireUrlMaitre()).toBe('http://192.168.1.10:47820');
    expect(appels.at(-1)).toMatchObject({ url: 'http://192.168.1.10:47820/api/wifi/rejoindre', corps: { code: '654321' } });
    expect(information()).toBe('Invitation validée pour Moussa Traoré. Saisissez vos accès.');
    expect(champ('wifi-login-identifiant').value).toBe('moussa');
    expect(champ('wifi-login-identifiant').readOnly).toBe(true);
  });

  it.each([
    ['sans réponse du poste patron', 'reseau' as const, messagesRejoindre.aucunMaitre],
    ['refusé avec le texte du serveur', repondre(400, { ok: false, erreur: 'Code inconnu.' }), 'Code inconnu.'],
    ['refusé sans texte', repondre(400, { ok: false }), messagesRejoindre.codeRefuse],
    ['sans compte', repondre(200, { ok: true }), messagesRejoindre.invitationRefusee],
  ])('adhésion %s', async (_cas, etape, attendu) => {
    scripterFetch(etape);
    monter();
    await rejoindreAvec('222222');
    await waitFor(() => expect(erreur()).toBe(attendu));
    expect(champ('wifi-input-code')).toBeTruthy();
    expect((screen.getByTestId('btn-verifier-invitation-wifi') as HTMLButtonElement).disabled).toBe(false);
  });

  it('sans poste patron sur le réseau, le dit sans envoyer la demande', async () => {
    pageServie(false);
    const appels = scripterFetch('reseau');
    monter();
    await rejoindreAvec('222222');
    await waitFor(() => expect(erreur()).toBe(
      'Aucun poste patron détecté : connectez-vous au même Wi-Fi ou au partage de connexion du patron puis réessayez.',
    ));
    expect(appels.map((a) => a.url)).toEqual(['/api/wifi/info']);
  });

  it('montre l’attente pendant la recherche et désactive le bouton', async () => {
    let repondreAdhesion: (r: Response) => void = () => undefined;
    vi.stubGlobal('fetch', vi.fn(() => new Promise<Response>((r) => (repondreAdhesion = r))));
    monter();
    await rejoindreAvec('222222');
    const bouton = screen.getByTestId('btn-verifier-invitation-wifi') as HTMLButtonElement;
    expect(bouton.textContent).toBe('Recherche automatique du poste patron...');
    expect(bouton.disabled).toBe(true);
    await act(async () => repondreAdhesion(new Response('{"ok":false}', { headers: { 'Content-Type': 'application/json' } })));
    await waitFor(() => expect(bouton.textContent).toBe('Rejoindre mon équipe'));
  });
});

describe('attente d’accord du patron', () => {
  const attente = repondre(200, {
    ok: true,
    attente_approbation: true,
    demande_id: 'dem-1',
    identifiant: 'awa',
    nom_complet: 'Awa Diallo',
    structure_nom: 'Ferme Kaya',
  });
  const enAttente = repondre(200, { ok: true, statut: 'en_attente' });

  async function attendre(...statuts: Parameters<typeof scripterFetch>) {
    vi.useFakeTimers({ shouldAdvanceTime: false });
    const appels = scripterFetch(attente, ...statuts);
    const rendu = monter();
    await rejoindreAvec('111111');
    await act(() => vi.advanceTimersByTimeAsync(0));
    return { ...rendu, appels };
  }

  it('interroge aussitôt puis toutes les 1,2 s ; l’accord ouvre la session et garde le secret de reconnexion', async () => {
    const accord = repondre(200, { ok: true, statut: 'acceptee', token: 'jeton-1', compte: { identifiant: 'awa' }, reconnect_secret: 'secret' });
    const { appels, onConnecteWifi } = await attendre(enAttente, 'reseau', accord);
    expect(titre()).toBe("En attente d'accord du patron");
    expect(information()).toBe(messagesRejoindre.demandeEnvoyee);
    expect(screen.getByTestId('bloc-attente-approbation-wifi').textContent).toContain(
      "Awa Diallo, regardez l'écran du patron et demandez-lui de toucher Accepter.",
    );
    expect(screen.getByText('TALMOR Terres Vives Pro · Ferme Kaya')).toBeTruthy();
    expect(appels).toHaveLength(2);
    await act(() => vi.advanceTimersByTimeAsync(1199));
    expect(appels).toHaveLength(2);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(appels).toHaveLength(3);
    expect(onConnecteWifi).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(1200));
    expect(appels[3].url).toBe('/api/wifi/statut-demande?demande_id=dem-1');
    expect(onConnecteWifi).toHaveBeenCalledWith(expect.objectContaining({ token: 'jeton-1' }));
    expect(lireJetonWifi()).toBe('jeton-1');
    expect(lireReconnexion()).toEqual({ identifiant: 'awa', reconnect_secret: 'secret', master_url: '' });
    await act(() => vi.advanceTimersByTimeAsync(5000));
    expect(appels).toHaveLength(4);
  });

  it.each([
    ['refusée par le patron', repondre(200, { ok: true, statut: 'refusee' }), messagesRejoindre.demandeRefusee],
    ['expirée', repondre(404, { ok: false, erreur: 'Demande expirée.' }), 'Demande expirée.'],
  ])('une demande %s ramène au code avec le message', async (_cas, etape, attendu) => {
    await attendre(etape);
    expect(erreur()).toBe(attendu);
    expect(information()).toBe('');
    expect(screen.getByTestId('form-rejoindre-code')).toBeTruthy();
  });

  it('« Annuler la demande » revient au code ; une réponse tardive ne change rien', async () => {
    let repondreStatut: (r: Response) => void = () => undefined;
    const { onConnecteWifi } = await attendre();
    vi.stubGlobal('fetch', vi.fn(() => new Promise<Response>((r) => (repondreStatut = r))));
    await act(() => vi.advanceTimersByTimeAsync(1200));
    fireEvent.click(screen.getByRole('button', { name: 'Annuler la demande' }));
    expect(screen.getByTestId('form-rejoindre-code')).toBeTruthy();
    expect(information()).toBe('');
    const accord = { ok: true, statut: 'acceptee', token: 't', compte: {} };
    await act(async () => repondreStatut(new Response(JSON.stringify(accord), { headers: { 'Content-Type': 'application/json' } })));
    expect(onConnecteWifi).not.toHaveBeenCalled();
    expect(titre()).toBe('Rejoindre mon équipe');
  });
});

describe('connexion', () => {
  const invitation = (premier_acces: boolean, a_mot_de_passe = true) =>
    repondre(200, { ok: true, identifiant: 'moussa', nom_complet: 'Moussa Traoré', sel_hex: SEL, a_mot_de_passe, premier_acces });

  async function apresInvitation(premierAcces: boolean, ...suite: Parameters<typeof scripterFetch>) {
    const appels = scripterFetch(invitation(premierAcces), ...suite);
    const rendu = monter();
    await rejoindreAvec('222222');
    await screen.findByTestId('form-connexion-collaborateur');
    return { ...rendu, appels };
  }

  const valider = () => fireEvent.click(screen.getByTestId('btn-connexion-collaborateur-wifi'));

  it('envoie les empreintes du PIN et du mot de passe avec le code validé, puis ouvre la session', async () => {
    const reponse = { ok: true, token: 'jeton-m', compte };
    const { appels, onConnecteWifi } = await apresInvitation(false, repondre(200, reponse));
    expect(screen.getByTestId('form-connexion-collaborateur').textContent).toContain('Collaborateur : Moussa Traoré');
    saisir('wifi-login-mdp', 'sorgho-2026');
    saisir('wifi-login-pin', '48a2913');
    expect(champ('wifi-login-pin').value).toBe('482913');
    valider();
    await waitFor(() => expect(onConnecteWifi).toHaveBeenCalledWith(reponse));
    const envoi = corps(appels[1]);
    expect(appels[1].url).toBe('/api/wifi/login');
    expect(envoi).toMatchObject({ identifiant: 'moussa', code_invite: '222222', nouveau_sel_hex: '', nouveau_pin_hash_hex: '' });
    expect(envoi.pin_hash_hex).toMatch(/^[0-9a-f]{64}$/);
    expect(envoi.mot_de_passe_hash_hex).toMatch(/^[0-9a-f]{64}$/);
    expect(JSON.stringify(envoi)).not.toContain('482913');
    expect(lireJetonWifi()).toBe('jeton-m');
  });

  it.each([
    ['identifiant vide', { 'wifi-login-identifiant': ' ' }, messagesRejoindre.identifiantVide],
    ['PIN incomplet', { 'wifi-login-pin': '12345' }, messagesRejoindre.pinIncomplet],
    ['mot de passe vide', { 'wifi-login-pin': '123456' }, messagesRejoindre.motDePasseVide],
  ])('refuse sans requête : %s', async (_cas, saisies, attendu) => {
    const { appels } = await apresInvitation(false);
    fireEvent.click(screen.getByTestId('onglet-connexion-directe'));
    for (const [testId, valeur] of Object.entries(saisies)) saisir(testId, valeur);
    if (!('wifi-login-identifiant' in saisies)) saisir('wifi-login-identifiant', 'moussa');
    // The direct login reads the salt first when the checks before it pass.
    if (attendu === messagesRejoindre.motDePasseVide) scripterFetch(repondre(200, { ok: true, sel_hex: SEL, a_mot_de_passe: true }));
    valider();
    await waitFor(() => expect(erreur()).toBe(attendu));
    expect(appels).toHaveLength(1);
  });

  it.each([
    ['refus du serveur', repondre(401, { ok: false, erreur: 'Code PIN incorrect.' }), 'Code PIN incorrect.'],
    ['refus sans texte', repondre(401, {}), messagesRejoindre.connexionRefusee],
    ['réseau perdu', 'reseau' as const, messagesRejoindre.connexionImpossible],
  ])('%s', async (_cas, etape, attendu) => {
    const { onConnecteWifi } = await apresInvitation(false, etape);
    saisir('wifi-login-mdp', 'x');
    saisir('wifi-login-pin', '000000');
    valider();
    await waitFor(() => expect(erreur()).toBe(attendu));
    expect(onConnecteWifi).not.toHaveBeenCalled();
    expect((screen.getByTestId('btn-connexion-collaborateur-wifi') as HTMLButtonElement).disabled).toBe(false);
  });

  it('premier accès par connexion directe : le sel est demandé, puis la personnalisation est exigée', async () => {
    const appels = scripterFetch(repondre(200, { ok: true, sel_hex: SEL, a_mot_de_passe: true, premier_acces: true }));
    const { onConnecteWifi } = monter();
    fireEvent.click(screen.getByTestId('onglet-connexion-directe'));
    expect(titre()).toBe('Connexion collaborateur');
    expect(screen.getByLabelText('Mot de passe personnel *')).toBeTruthy();
    saisir('wifi-login-identifiant', ' Fatou ');
    saisir('wifi-login-mdp', 'initial-fatou');
    saisir('wifi-login-pin', '135790');
    valider();
    await waitFor(() => expect(erreur()).toBe(messagesRejoindre.premierAccesDetecte));
    expect(appels[0].url).toBe('/api/wifi/salt?identifiant=fatou');
    expect(screen.getByTestId('bloc-personnalisation-premier-acces').textContent).toContain('Premier accès — Personnalisation obligatoire');
    expect(screen.getByLabelText('Mot de passe initial (remis par le patron) *')).toBeTruthy();
    expect(screen.getByLabelText('Code PIN initial à 6 chiffres *')).toBeTruthy();
    expect(screen.getByTestId('btn-connexion-collaborateur-wifi').textContent).toBe("Enregistrer mes accès et ouvrir l'application");

    const etapes: [Record<string, string>, string][] = [
      [{ 'wifi-new-mdp': 'court' }, messagesRejoindre.nouveauMotDePasseCourt],
      [{ 'wifi-new-mdp': 'nouveau-fatou', 'wifi-new-mdp-confirm': 'autre' }, messagesRejoindre.confirmationMotDePasse],
      [{ 'wifi-new-mdp': 'initial-fatou', 'wifi-new-mdp-confirm': 'initial-fatou' }, messagesRejoindre.motDePasseIdentique],
      [{ 'wifi-new-mdp': 'nouveau-fatou', 'wifi-new-mdp-confirm': 'nouveau-fatou', 'wifi-new-pin': '12' }, messagesRejoindre.nouveauPinIncomplet],
      [{ 'wifi-new-pin': '864209', 'wifi-new-pin-confirm': '864200' }, messagesRejoindre.confirmationPin],
      [{ 'wifi-new-pin': '135790', 'wifi-new-pin-confirm': '135790' }, messagesRejoindre.pinIdentique],
    ];
    for (const [saisies, attendu] of etapes) {
      for (const [testId, valeur] of Object.entries(saisies)) saisir(testId, valeur);
      valider();
      await waitFor(() => expect(erreur()).toBe(attendu));
    }
    expect(appels).toHaveLength(1);

    const suite = scripterFetch(repondre(200, { ok: true, token: 'jeton-f', compte: { identifiant: 'fatou' } }));
    saisir('wifi-new-pin', '864209');
    saisir('wifi-new-pin-confirm', '864209');
    valider();
    await waitFor(() => expect(onConnecteWifi).toHaveBeenCalled());
    const envoi = corps(suite[0]);
    expect(envoi.code_invite).toBe('');
    expect(envoi.nouveau_sel_hex).toMatch(/^[0-9a-f]{32}$/);
    expect(envoi.nouveau_pin_hash_hex).toMatch(/^[0-9a-f]{64}$/);
    expect(envoi.nouveau_mdp_hash_hex).toMatch(/^[0-9a-f]{64}$/);
  });

  it('un compte sans mot de passe cache le champ et n’envoie aucune empreinte de mot de passe', async () => {
    const appels = scripterFetch(invitation(false, false), repondre(200, { ok: true, token: 't', compte }));
    monter();
    await rejoindreAvec('222222');
    await screen.findByTestId('form-connexion-collaborateur');
    expect(screen.queryByTestId('wifi-login-mdp')).toBeNull();
    saisir('wifi-login-pin', '482913');
    valider();
    await waitFor(() => expect(appels).toHaveLength(2));
    expect(corps(appels[1]).mot_de_passe_hash_hex).toBe('');
  });

  it('un compte introuvable donne le texte du poste patron ; changer d’identifiant redemande le sel', async () => {
    const appels = scripterFetch(repondre(404, { ok: false, erreur: 'Compte inconnu.' }), repondre(200, { ok: false }));
    monter();
    fireEvent.click(screen.getByTestId('onglet-connexion-directe'));
    saisir('wifi-login-identifiant', 'personne');
    saisir('wifi-login-mdp', 'x');
    saisir('wifi-login-pin', '123456');
    valider();
    await waitFor(() => expect(erreur()).toBe('Compte inconnu.'));
    saisir('wifi-login-identifiant', 'autre');
    valider();
    await waitFor(() => expect(erreur()).toBe(messagesRejoindre.compteIntrouvable));
    expect(appels.map((a) => a.url)).toEqual(['/api/wifi/salt?identifiant=personne', '/api/wifi/salt?identifiant=autre']);
  });

  it('les onglets gardent les valeurs tapées et le message d’information', async () => {
    await apresInvitation(false);
    saisir('wifi-login-pin', '482913');
    fireEvent.click(screen.getByTestId('onglet-rejoindre-invite'));
    expect(champ('wifi-input-code').value).toBe('222222');
    expect(information()).toContain('Invitation validée');
    fireEvent.click(screen.getByTestId('onglet-connexion-directe'));
    expect(champ('wifi-login-pin').value).toBe('482913');
    expect(champ('wifi-login-identifiant').readOnly).toBe(false);
  });
});

describe('message initial et retour au poste patron', () => {
  it('un nouveau message initial remplace l’erreur ; le bouton de retour n’existe que s’il est offert', () => {
    const onQuitterModeSecondaire = vi.fn();
    const { rerender, onConnecteWifi } = monter({ messageInitial: 'Votre session a été révoquée par le patron.' });
    expect(erreur()).toBe('Votre session a été révoquée par le patron.');
    rerender(<EcranRejoindreEquipe onConnecteWifi={onConnecteWifi} messageInitial="Vous avez été déconnecté de l'équipe." />);
    expect(erreur()).toBe("Vous avez été déconnecté de l'équipe.");
    expect(screen.queryByTestId('btn-retour-mode-maitre')).toBeNull();
    rerender(<EcranRejoindreEquipe onConnecteWifi={onConnecteWifi} onQuitterModeSecondaire={onQuitterModeSecondaire} />);
    fireEvent.click(screen.getByTestId('btn-retour-mode-maitre'));
    expect(onQuitterModeSecondaire).toHaveBeenCalledOnce();
  });
});

describe('dans le programme de bureau', () => {
  it('le code et la connexion directe ouvrent la page du poste patron au lieu de lui écrire', async () => {
    const appels = scripterFetch();
    const ouvrirPostePatron = vi.fn(async (texte: string) => (texte ? '' : messagesRejoindre.aucunMaitre));
    monter({ ouvrirPostePatron });
    await rejoindreAvec('123456');
    await waitFor(() => expect(ouvrirPostePatron).toHaveBeenCalledWith('123456'));
    // The window is leaving for the owner's page: the button stays busy.
    expect(screen.getByTestId('btn-verifier-invitation-wifi').textContent).toBe('Recherche automatique du poste patron...');
    cleanup();
    monter({ ouvrirPostePatron });
    fireEvent.click(screen.getByTestId('onglet-connexion-directe'));
    fireEvent.click(screen.getByTestId('btn-connexion-collaborateur-wifi'));
    await waitFor(() => expect(erreur()).toBe(messagesRejoindre.aucunMaitre));
    expect(ouvrirPostePatron).toHaveBeenLastCalledWith('');
    expect(appels).toEqual([]);
  });
});
