// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, test, vi } from 'vitest';
import { numeroWhatsappSupport } from '../configuration/editeur';
import { partagerWhatsapp } from './whatsapp';

const MESSAGE = "WhatsApp s'est ouvert avec votre message : appuyez sur Envoyer dans WhatsApp.";
let ouvrir: ReturnType<typeof vi.fn>;

beforeEach(() => {
  ouvrir = vi.fn();
  window.open = ouvrir as never;
});
afterEach(() => vi.unstubAllGlobals());

describe('partagerWhatsapp', () => {
  test.each([
    ['+242 06-123 45 67', '242061234567'],
    ['pas de numéro', numeroWhatsappSupport],
    [undefined, numeroWhatsappSupport],
  ])('number %j sends to %s', async (numero, chiffres) => {
    const resultat = await partagerWhatsapp('Bonjour', numero);
    expect(resultat.url).toBe(`https://wa.me/${chiffres}?text=Bonjour`);
  });

  it('percent-encodes line feeds, spaces and UTF-8 bytes', async () => {
    const { url } = await partagerWhatsapp("*Code* : 004217\nà l'équipe (ok)!", '1');
    expect(url).toBe("https://wa.me/1?text=*Code*%20%3A%20004217%0A%C3%A0%20l'%C3%A9quipe%20(ok)!");
  });

  it('opens the link through the host when there is one', async () => {
    const invoke = vi.fn(async () => null);
    vi.stubGlobal('__TALMOR__', { invoke });
    const resultat = await partagerWhatsapp('Salut', '242');
    expect(invoke).toHaveBeenCalledWith('ouvrir_url_externe', { url: 'https://wa.me/242?text=Salut' });
    expect(ouvrir).not.toHaveBeenCalled();
    expect(resultat).toEqual({ ok: true, url: 'https://wa.me/242?text=Salut', message: MESSAGE });
  });

  it('opens the link itself when the host refuses it, and reports no failure', async () => {
    vi.stubGlobal('__TALMOR__', { invoke: vi.fn(async () => Promise.reject('Lien non autorisé.')) });
    const resultat = await partagerWhatsapp('Salut', '242');
    expect(ouvrir).toHaveBeenCalledWith('https://wa.me/242?text=Salut', '_blank', 'noopener,noreferrer');
    expect(resultat.ok).toBe(true);
    expect(resultat.message).toBe(MESSAGE);
  });

  it('opens the link itself in a plain browser', async () => {
    await partagerWhatsapp('Salut');
    expect(ouvrir).toHaveBeenCalledTimes(1);
  });
});
