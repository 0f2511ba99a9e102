// The owner's team side as the root mounts it: the join-request banner above
// the frame.
import { BanniereDemandesWifi } from '../partage/BanniereDemandesWifi';
import type { VuesBranchees } from './ecransBranches';

export const banniereDemandes: VuesBranchees['banniereDemandes'] = (contexte) => {
  const decider = contexte.operations.deciderDemandeRejoindre;
  if (!decider || contexte.demandesAdhesion.length === 0) return null;
  return <BanniereDemandesWifi demandes={contexte.demandesAdhesion} onDecider={decider} />;
};
