// The part of the root's state an operation reads and changes. The root gives
// its whole state; an operation names only the keys it uses.

/** Some keys, or a function of the current state giving them. */
export type Changement<E> = Partial<E> | ((etat: E) => Partial<E>);

export interface EtatPartage<E> {
  /** The latest state, also between renders. */
  lireEtat(): E;
  mettreAJour(changement: Changement<E>): void;
}
