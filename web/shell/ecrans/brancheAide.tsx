// The interactive help as the root mounts it.
import { modulesMetier } from '../../foundation/modules/catalogue';
import { EcranAide } from '../../modules/aide/EcranAide';
import { ouvrirMisesAJourDuPatron } from './branchementsAccueil';
import type { BranchementEcran } from './branchement';

export const ecranAide: BranchementEcran = {
  rendre: (ctx) => (
    <EcranAide
      modules={modulesMetier}
      structure={ctx.etat.structureCourante}
      onOuvrirModule={ctx.ouvrirModule}
      onOuvrirFormation={() => ctx.allerEcran('formation')}
      onOuvrirMisesAJour={ouvrirMisesAJourDuPatron(ctx)}
    />
  ),
};
