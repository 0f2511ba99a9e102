import { afterEach, describe, expect, it, vi } from 'vitest';
import { demarrerPrechargement } from './prechargement';

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

/** A browser without idle callbacks (WebKit): each step waits a short timer instead. */
function pageSansRepos() {
  vi.useFakeTimers();
  const images: FrameRequestCallback[] = [];
  vi.stubGlobal('requestAnimationFrame', (rappel: FrameRequestCallback) => images.push(rappel));
  vi.stubGlobal('cancelAnimationFrame', (id: number) => delete images[id - 1]);
  return { peindre: () => images.splice(0).forEach((rappel) => rappel?.(0)) };
}

describe('demarrerPrechargement', () => {
  it('attend que la page ait peint, puis un moment de repos avant chaque fichier', async () => {
    const { peindre } = pageSansRepos();
    const faits: string[] = [];
    demarrerPrechargement(async (attendreRepos) => {
      for (const fichier of ['module', 'visualiseur']) {
        await attendreRepos();
        faits.push(fichier);
      }
    });
    await vi.advanceTimersByTimeAsync(500);
    expect(faits).toEqual([]);
    peindre();
    await vi.advanceTimersByTimeAsync(50);
    expect(faits).toEqual(['module']);
    await vi.advanceTimersByTimeAsync(50);
    expect(faits).toEqual(['module', 'visualiseur']);
  });

  it('arrêté, il ne commence rien de plus, avant la peinture comme entre deux fichiers', async () => {
    const { peindre } = pageSansRepos();
    const avant = vi.fn();
    demarrerPrechargement(avant)();
    peindre();
    expect(avant).not.toHaveBeenCalled();

    const faits: string[] = [];
    const arreter = demarrerPrechargement(async (attendreRepos) => {
      for (const fichier of ['module', 'visualiseur']) {
        await attendreRepos();
        faits.push(fichier);
      }
    });
    peindre();
    await vi.advanceTimersByTimeAsync(50);
    arreter();
    await vi.advanceTimersByTimeAsync(500);
    expect(faits).toEqual(['module']);
  });
});
