// Stand-ins for the screens and start-up views of the root, each a bare section that
// hands the test the root's context. A test file mocks the screens' module with
// `avecEcransEssai`, and the dashboard's module with `avecVuesEssai` for the wizard
// and the lock, as ApplicationRacine.test.tsx does. Kept apart from the other root
// fixtures, which import the root itself (a mock loading them would go round).
import type { BranchementEcran, EcransBranches, VueRacine } from '../ecrans/branchement';
import type { CleEcran } from '../etat/etatNavigation';
import type { ContexteRacine } from '../etat/contexteRacine';

/** The root's context as the last stand-in drawn received it, and the store's counts made. */
export const temoin: { contexte: ContexteRacine | null; comptages: number } = { contexte: null, comptages: 0 };
export const contexteCourant = () => temoin.contexte as ContexteRacine;

function substitut(cle: CleEcran): BranchementEcran {
  return {
    rendre: (ctx) => {
      temoin.contexte = ctx;
      return <section data-testid={`ecran-${cle}`}>{cle === 'module' ? ctx.moduleCourant.id : cle}</section>;
    },
  };
}

export const ecransEssai: EcransBranches = {
  accueil: substitut('accueil'),
  module: substitut('module'),
  contrats: null,
  parametres: substitut('parametres'),
  mises_a_jour: substitut('mises_a_jour'),
  equipe: substitut('equipe'),
  journal: substitut('journal'),
  formation: substitut('formation'),
  aide: substitut('aide'),
  apropos: substitut('apropos'),
};

const vueEssai =
  (dessin: (ctx: ContexteRacine) => string): VueRacine =>
  (ctx) => {
    temoin.contexte = ctx;
    return <p>{dessin(ctx)}</p>;
  };

/** The screens' module with the stand-ins in place of the screens (its views stay). */
export function avecEcransEssai<M extends { ecransBranches: EcransBranches }>(reel: M): M {
  return { ...reel, ecransBranches: ecransEssai };
}

/** The owner's start-up views' module with the wizard and the lock as stand-ins. */
export function avecVuesEssai<M>(reel: M): M {
  return {
    ...reel,
    vueAssistantInitialisation: vueEssai(() => 'assistant'),
    vueDeverrouillage: vueEssai((ctx) => `verrou : ${ctx.etat.raisonVerrouillage}`),
  };
}
