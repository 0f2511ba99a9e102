// Code brought in on first use, by a loader that forgets a failed fetch: the browser
// fetches a failed file again when asked again, so the next attempt (the user's
// "Réessayer", or the screen opened again) loads it without a page reload.

export interface ChargeurReprise<T> {
  /** What the loader brought, once it has come; nothing before. */
  valeur(): T | undefined;
  /** One fetch at a time; a success is kept for the page's life, a failure is not. */
  charger(): Promise<T>;
}

export function chargeurAvecReprise<T>(charger: () => Promise<T>): ChargeurReprise<T> {
  let arrive: { valeur: T } | null = null;
  let enCours: Promise<T> | null = null;
  return {
    valeur: () => arrive?.valeur,
    charger() {
      if (arrive) return Promise.resolve(arrive.valeur);
      enCours ??= charger().then(
        (valeur) => {
          arrive = { valeur };
          return valeur;
        },
        (erreur: unknown) => {
          enCours = null;
          throw erreur;
        },
      );
      return enCours;
    },
  };
}
