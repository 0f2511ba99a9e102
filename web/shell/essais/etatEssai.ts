// Test support: a component-held state with the root's reading and changing
// operations, so that screens are tested as the root mounts them.
import { useCallback, useReducer, useRef } from 'react';
import type { Changement, EtatPartage } from '../etatPartage';

export function useEtatEssai<E>(initial: E): EtatPartage<E> & { etat: E } {
  const ref = useRef(initial);
  const [, redessiner] = useReducer((n: number) => n + 1, 0);
  const lireEtat = useCallback(() => ref.current, []);
  const mettreAJour = useCallback((changement: Changement<E>) => {
    ref.current = { ...ref.current, ...(typeof changement === 'function' ? changement(ref.current) : changement) };
    redessiner();
  }, []);
  return { etat: ref.current, lireEtat, mettreAJour };
}
