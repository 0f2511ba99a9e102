// @vitest-environment jsdom
import { describe, expect, it, vi } from 'vitest';
import type { DefinitionPdf } from './modele/types';
import { famillePolices, rendrePdfBase64, trouverMagasin, vientDuMoteur } from './moteurPdf';

// An engine that lays out for ever, until the test hands it its text.
const moteur = vi.hoisted(() => ({ finir: null as ((base64: string) => void) | null }));
vi.mock('pdfmake/build/pdfmake', () => ({
  default: { createPdf: () => ({ getBase64: (rappel: (base64: string) => void) => void (moteur.finir = rappel) }) },
}));
vi.mock('pdfmake/build/vfs_fonts', () => ({ default: {} }));

/** Starts a rendering and waits until the engine is laying it out. */
async function lancerRendu() {
  moteur.finir = null;
  const rendu = rendrePdfBase64({ content: [] } as unknown as DefinitionPdf);
  await vi.waitFor(() => expect(moteur.finir).not.toBeNull());
  return { rendu };
}

describe('font store of the PDF engine', () => {
  const magasin = { 'Roboto-Regular.ttf': 'AAEA', 'Roboto-Medium.ttf': 'AAEA' };

  it.each([
    ['the module itself', magasin, magasin],
    ['a nested pdfMake.vfs', { pdfMake: { vfs: magasin } }, magasin],
    ['a nested vfs', { vfs: magasin }, magasin],
    ['anything else', { autre: 1 }, {}],
    ['nothing', undefined, {}],
  ])('is found in %s', (_nom, module, attendu) => {
    expect(trouverMagasin(module)).toEqual(attendu);
  });

  it('draws a missing face with the regular one', () => {
    expect(famillePolices(magasin)).toEqual({
      normal: 'Roboto-Regular.ttf',
      bold: 'Roboto-Medium.ttf',
      italics: 'Roboto-Regular.ttf',
      bolditalics: 'Roboto-Regular.ttf',
    });
  });
});

/** An error raised in the given file, as the page's unhandled rejection event carries it. */
function rejetNonGere(fichier: string) {
  const raison = new Error(`venu de ${fichier}`);
  raison.stack = `Error: venu de ${fichier}\n    at calculer (http://127.0.0.1/assets/${fichier}:1:2)`;
  const evenement = Object.assign(new Event('unhandledrejection', { cancelable: true }), { reason: raison, promise: Promise.resolve() });
  return { raison, evenement };
}

describe('unhandled rejections while a PDF renders', () => {
  it.each([
    ["the engine's chunk", 'pdfmake-BxHhoxWX.js', true],
    ['the engine in development', 'node_modules/pdfmake/build/pdfmake.js', true],
    ['the application', 'index-IgJGKrDu.js', false],
  ])('a reason from %s is the engine’s: %s', (_cas, fichier, attendu) => {
    expect(vientDuMoteur(rejetNonGere(fichier).raison)).toBe(attendu);
  });

  it.each([
    ['a text, as the engine throws its own errors', 'Invalid image: Error: Unknown image format.', true],
    ['nothing', undefined, false],
    ['an object without a stack', { stack: 42 }, false],
  ])('a reason that is %s is the engine’s: %s', (_cas, raison, attendu) => {
    expect(vientDuMoteur(raison)).toBe(attendu);
  });

  it('fails the rendering on an engine rejection only, and leaves every other one to the page', async () => {
    const etat = { fini: false, erreur: undefined as unknown };
    const rendu = (await lancerRendu()).rendu.then(
      () => void (etat.fini = true),
      (erreur: unknown) => void ((etat.fini = true), (etat.erreur = erreur)),
    );
    const autre = rejetNonGere('index-IgJGKrDu.js');
    window.dispatchEvent(autre.evenement);
    await new Promise((fin) => setTimeout(fin, 0));
    expect(autre.evenement.defaultPrevented).toBe(false);
    expect(etat.fini).toBe(false);

    const duMoteur = rejetNonGere('pdfmake-BxHhoxWX.js');
    window.dispatchEvent(duMoteur.evenement);
    await rendu;
    expect(duMoteur.evenement.defaultPrevented).toBe(true);
    expect(etat.erreur).toBe(duMoteur.raison);
  });

  it('hands back the text the engine gives', async () => {
    const { rendu } = await lancerRendu();
    moteur.finir?.('JVBERi0=');
    await expect(rendu).resolves.toBe('JVBERi0=');
  });
});
