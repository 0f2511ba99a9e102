// Waits used by the benchmark pages, run inside the browser.

/** Resolves once the frame after the change has been drawn. */
export function apresPeinture(): Promise<void> {
  return new Promise((fin) => requestAnimationFrame(() => setTimeout(fin, 0)));
}

/** Resolves as soon as the condition holds, checked every millisecond. */
export async function attendre(condition: () => boolean): Promise<void> {
  while (!condition()) await new Promise((fin) => setTimeout(fin, 1));
}
