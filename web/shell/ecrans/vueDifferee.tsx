// Screens and overlays whose code loads the first time they show, so that the first
// screen waits for none of it; a working note holds their place meanwhile.
import { lazy, Suspense } from 'react';
import type { ContexteRacine } from '../etat/contexteRacine';
import type { BranchementEcran, VueRacine } from './branchement';

/** What a screen shows while its code loads. */
export function ChargementVue() {
  return (
    <div className="talmor-card" role="status" aria-live="polite" data-testid="chargement-vue">
      Chargement de l'écran...
    </div>
  );
}

/**
 * A render function whose code `charger` brings in on first use. `montree`, when given,
 * says from the root's state alone whether the view shows at all: an overlay that is
 * closed loads nothing.
 */
export function vueDifferee(charger: () => Promise<VueRacine>, montree?: (contexte: ContexteRacine) => boolean): VueRacine {
  const Vue = lazy(async () => {
    const rendre = await charger();
    return { default: ({ contexte }: { contexte: ContexteRacine }) => <>{rendre(contexte)}</> };
  });
  return (contexte) =>
    montree && !montree(contexte) ? null : (
      <Suspense fallback={<ChargementVue />}>
        <Vue contexte={contexte} />
      </Suspense>
    );
}

/** A screen whose code a loader brings in; its opening step runs once the same code is in. */
export function ecranDiffere(charger: () => Promise<BranchementEcran>): BranchementEcran {
  return {
    rendre: vueDifferee(async () => (await charger()).rendre),
    aLOuverture: (contexte) => void charger().then((branchement) => branchement.aLOuverture?.(contexte)),
  };
}
