// The page's only door to the desktop host. The host's script defines a global
// object in the window's pages; a plain browser has none. It is looked up at
// every call so that nothing depends on when the script ran.

/** The host's command call: fulfilled with the command's text (or null), rejected with its French error. */
export interface HoteBureau {
  invoke(commande: string, args?: Record<string, unknown>): Promise<unknown>;
}

type Invoquer = (commande: string, args?: Record<string, unknown>) => Promise<unknown>;

interface ObjetGlobalHote {
  invoke?: unknown;
  core?: { invoke?: unknown } | null;
}

interface FenetreHote {
  __TALMOR__?: ObjetGlobalHote | null;
  __TALMOR_INTERNALS__?: ObjetGlobalHote | null;
}

const porteInvoke = (objet: unknown): objet is { invoke: Invoquer } =>
  typeof objet === 'object' && objet !== null && typeof (objet as ObjetGlobalHote).invoke === 'function';

export function hoteBureau(): HoteBureau | null {
  const fenetre = globalThis as FenetreHote;
  const publique = fenetre.__TALMOR__;
  if (porteInvoke(publique?.core)) return publique.core;
  if (porteInvoke(publique)) return publique;
  const interne = fenetre.__TALMOR_INTERNALS__;
  if (porteInvoke(interne)) return { invoke: (commande, args) => interne.invoke(commande, args) };
  return null;
}

export function estHoteNatif(): boolean {
  return hoteBureau() !== null;
}

/** A rejection as the user reads it: the host rejects with its French text. */
export function texteErreur(erreur: unknown): string {
  if (typeof erreur === 'string') return erreur;
  if (erreur instanceof Error) return erreur.message;
  return String(erreur);
}
