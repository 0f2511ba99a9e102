// The background fetch of the code loaded on first use, on a page whose files come
// over the network: after the first screen has painted, one file at a time, each
// when the page has nothing else to do, so that nothing the user sees waits for it.

type Etape = (attendreRepos: () => Promise<void>) => Promise<void>;

/** Starts `etapes` after the next paint; the returned function stops it between two files. */
export function demarrerPrechargement(etapes: Etape): () => void {
  const fenetre = globalThis as typeof globalThis & Partial<Pick<Window, 'requestIdleCallback' | 'cancelIdleCallback'>>;
  let arrete = false;
  let annuler: () => void = () => undefined;
  // Resolves when the page is idle (or a while later where the browser cannot tell); never once stopped.
  const attendreRepos = () =>
    new Promise<void>((suite) => {
      const apres = () => {
        if (!arrete) suite();
      };
      if (fenetre.requestIdleCallback && fenetre.cancelIdleCallback) {
        const id = fenetre.requestIdleCallback(apres, { timeout: 1500 });
        annuler = () => fenetre.cancelIdleCallback?.(id);
      } else {
        const id = setTimeout(apres, 50);
        annuler = () => clearTimeout(id);
      }
    });
  // An animation frame runs just before the next paint; the first idle moment after it follows that paint.
  const image = requestAnimationFrame(() => void etapes(attendreRepos));
  return () => {
    arrete = true;
    cancelAnimationFrame(image);
    annuler();
  };
}
