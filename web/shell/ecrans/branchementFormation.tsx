// The training screen as the root mounts it: the learner is the signed-in account's
// full name, and practice switches the shell into training mode before opening the module.
import { modulesMetier } from '../../foundation/modules/catalogue';
import { EcranFormation } from '../../modules/formation/EcranFormation';
import type { BranchementEcran } from './branchement';

export const ecranFormation: BranchementEcran = {
  rendre: (contexte) => (
    <EcranFormation
      modules={modulesMetier}
      apprenant={contexte.etat.utilisateurCourant?.nom_complet ?? ''}
      structure={contexte.etat.structureCourante}
      onDemarrerPratique={(moduleId) => {
        contexte.mettreAJour({ modeFormation: true });
        contexte.ouvrirModule(moduleId);
      }}
    />
  ),
};
