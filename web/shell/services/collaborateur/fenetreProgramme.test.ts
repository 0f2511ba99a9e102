// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { lireUrlMaitre } from '../../../foundation/lan';
import { messagesWifi } from '../../../foundation/lan/messages';
import { decouvrirMaitreWifi } from '../../../foundation/lan-controle/serveurWifi';
import { dansFenetreProgramme, ouvrirPostePatronDepuisProgramme, revenirAuProgramme } from './fenetreProgramme';

vi.mock('../../../foundation/lan-controle/serveurWifi', async (original) => ({
  ...(await original<typeof import('../../../foundation/lan-controle/serveurWifi')>()),
  decouvrirMaitreWifi: vi.fn(async () => ({ ok: false })),
}));

const assign = vi.fn();
beforeEach(() => {
  // The page's address as jsdom keeps it, with a navigation that only records where it would go.
  const vraie = window.location;
  vi.stubGlobal('location', { get href() { return vraie.href; }, get search() { return vraie.search; }, assign });
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  assign.mockReset();
  localStorage.clear();
});

describe('ouvrirPostePatronDepuisProgramme', () => {
  it.each([
    ['le lien collé', 'http://192.168.1.10:47820/rejoindre-equipe?invite=123456', '', 'http://192.168.1.10:47820/rejoindre-equipe?invite=123456'],
    ['l’adresse retenue', '654321', 'http://10.0.0.5:47820', 'http://10.0.0.5:47820/rejoindre-equipe?invite=654321'],
    ['une adresse sans port', '654321', 'http://10.0.0.5', 'http://10.0.0.5:80/rejoindre-equipe?invite=654321'],
    ['la connexion directe', '', 'http://10.0.0.5:47820', 'http://10.0.0.5:47820/rejoindre-equipe'],
  ])('ouvre la page du patron par %s', async (_cas, texte, retenue, attendue) => {
    if (retenue) localStorage.setItem('talmor-wifi-master-url', retenue);
    expect(await ouvrirPostePatronDepuisProgramme(texte)).toBe('');
    expect(assign).toHaveBeenCalledWith(attendue);
    expect(decouvrirMaitreWifi).not.toHaveBeenCalled();
  });

  it('sans adresse, cherche le patron avec le code et retient l’adresse trouvée', async () => {
    vi.mocked(decouvrirMaitreWifi).mockResolvedValueOnce({ ok: true, url_base: 'http://192.168.43.1:47820/' });
    expect(await ouvrirPostePatronDepuisProgramme('111111')).toBe('');
    expect(decouvrirMaitreWifi).toHaveBeenCalledWith('com.talmor.terres_vives', '111111');
    expect(lireUrlMaitre()).toBe('http://192.168.43.1:47820');
    expect(assign).toHaveBeenCalledWith('http://192.168.43.1:47820/rejoindre-equipe?invite=111111');
  });

  it.each([
    ['personne ne répond', { ok: false }],
    ['une réponse hors du réseau local', { ok: true, url_base: 'http://8.8.8.8:47820' }],
  ])('ne va nulle part quand %s', async (_cas, reponse) => {
    vi.mocked(decouvrirMaitreWifi).mockResolvedValueOnce(reponse);
    expect(await ouvrirPostePatronDepuisProgramme('https://exemple.invalid/?invite=111111')).toBe(messagesWifi.aucunMaitre);
    expect(assign).not.toHaveBeenCalled();
  });
});

describe('la fenêtre du programme', () => {
  it('se reconnaît à la marque de son identité de navigateur', () => {
    expect(dansFenetreProgramme()).toBe(false);
    vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue('Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 TalmorBureau/2.2.0');
    expect(dansFenetreProgramme()).toBe(true);
  });

  it('le retour mène à la page du programme, qui quittera le mode collaborateur', () => {
    revenirAuProgramme();
    expect(assign).toHaveBeenCalledWith('talmor://localhost/index.html?quitter-mode-collaborateur=1');
  });
});
