// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { imprimerDocument } from './impression';

const PAGE = '<!doctype html><html><body><h1>Fiche parcelle</h1></body></html>';
const cadres = () => Array.from(document.querySelectorAll('iframe'));

let impressionPage: ReturnType<typeof vi.fn>;

beforeEach(() => {
  vi.useFakeTimers();
  impressionPage = vi.fn();
  window.print = impressionPage as never;
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  document.body.innerHTML = '';
});

describe('imprimerDocument', () => {
  it('writes the page into a hidden script-less frame and answers before printing', async () => {
    const resultat = await imprimerDocument('', PAGE, 'fiche', 'paysage');
    expect(resultat).toEqual({ ok: true, message: "Aperçu d'impression A4 envoyé vers l'imprimante." });

    const [cadre] = cadres();
    expect(cadre.getAttribute('style')).toBe(
      'position:fixed;right:0;bottom:0;width:0;height:0;border:0;visibility:hidden',
    );
    const droits = (cadre.getAttribute('sandbox') ?? '').split(' ');
    expect(droits).not.toContain('allow-scripts');
    expect(cadre.contentDocument?.querySelector('h1')?.textContent).toBe('Fiche parcelle');

    const impressionCadre = vi.fn();
    cadre.contentWindow!.focus = vi.fn();
    cadre.contentWindow!.print = impressionCadre;
    vi.advanceTimersByTime(179);
    expect(impressionCadre).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(impressionCadre).toHaveBeenCalledTimes(1);
    expect(impressionPage).not.toHaveBeenCalled();

    vi.advanceTimersByTime(2_999);
    expect(cadres()).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(cadres()).toHaveLength(0);
  });

  it('gives the focus back to the element that held it once the frame has printed', async () => {
    const bouton = document.body.appendChild(document.createElement('button'));
    bouton.focus();
    await imprimerDocument('', PAGE, 'fiche');
    const fenetreCadre = cadres()[0].contentWindow!;
    // Focusing the frame takes the focus off the page's element.
    fenetreCadre.focus = vi.fn(() => bouton.blur());
    fenetreCadre.print = vi.fn();
    vi.advanceTimersByTime(180);
    expect(fenetreCadre.print).toHaveBeenCalledTimes(1);
    expect(impressionPage).not.toHaveBeenCalled();
    expect(document.activeElement).toBe(bouton);
  });

  it("falls back to the page's print when the frame's print throws", async () => {
    await imprimerDocument('', PAGE, 'fiche');
    cadres()[0].contentWindow!.focus = vi.fn();
    cadres()[0].contentWindow!.print = () => {
      throw new Error('bloqué');
    };
    vi.advanceTimersByTime(180);
    expect(impressionPage).toHaveBeenCalledTimes(1);
  });

  it("prints the page itself when the frame's document is out of reach", async () => {
    vi.spyOn(HTMLIFrameElement.prototype, 'contentDocument', 'get').mockReturnValue(null);
    const resultat = await imprimerDocument('', PAGE, 'fiche');
    expect(resultat).toEqual({ ok: true, message: "Fenêtre d'impression ouverte." });
    expect(cadres()).toHaveLength(0);
    expect(impressionPage).toHaveBeenCalledTimes(1);
  });

  it('prints the page itself when the frame cannot be made', async () => {
    vi.spyOn(document, 'createElement').mockImplementation(() => {
      throw new Error('refusé');
    });
    expect(await imprimerDocument('', PAGE, 'fiche')).toEqual({ ok: true, message: "Fenêtre d'impression ouverte." });
    expect(impressionPage).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['landscape', 'landscape'],
    ['portrait', 'portrait'],
    ['an absent orientation', undefined],
  ])("tells the window's print channel the orientation and prints once it has answered: %s", async (_cas, orientation) => {
    const annonces: string[] = [];
    let repondre = () => {};
    (window as { webkit?: unknown }).webkit = {
      messageHandlers: {
        talmorImpression: {
          postMessage: (o: string) => {
            annonces.push(o);
            return new Promise<void>((r) => (repondre = r));
          },
        },
      },
    };
    try {
      await imprimerDocument('', PAGE, 'liste', orientation);
      const fenetreCadre = cadres()[0].contentWindow!;
      fenetreCadre.focus = vi.fn();
      fenetreCadre.print = vi.fn();
      await vi.advanceTimersByTimeAsync(180);
      expect(annonces).toEqual([orientation ?? 'portrait']);
      expect(fenetreCadre.print).not.toHaveBeenCalled();
      repondre();
      await vi.advanceTimersByTimeAsync(0);
      expect(fenetreCadre.print).toHaveBeenCalledTimes(1);
    } finally {
      delete (window as { webkit?: unknown }).webkit;
    }
  });

  it.each([
    ['throws', () => { throw new Error('fermé'); }],
    ['rejects', () => Promise.reject(new Error('refusé'))],
  ])('prints all the same when the channel %s', async (_cas, postMessage) => {
    (window as { webkit?: unknown }).webkit = { messageHandlers: { talmorImpression: { postMessage } } };
    try {
      await imprimerDocument('', PAGE, 'liste', 'landscape');
      const fenetreCadre = cadres()[0].contentWindow!;
      fenetreCadre.focus = vi.fn();
      fenetreCadre.print = vi.fn();
      await vi.advanceTimersByTimeAsync(180);
      expect(fenetreCadre.print).toHaveBeenCalledTimes(1);
    } finally {
      delete (window as { webkit?: unknown }).webkit;
    }
  });
});
