// The module screen as the root mounts it: its props taken from the root's state, its
// reports written back into it.
import { useCallback, useMemo } from 'react';
import type { ConflitSynchronisation } from '../../foundation/synchro/fusion';
import { EcranModule } from '../../modules/EcranModule';
import type { VueModule } from '../../modules/types';
import type { ContexteRacine } from '../etat/contexteRacine';
import { ecrituresEnAttente } from '../services/collaborateur/ecrituresEnAttente';
import { garderEtMontrerConflit } from '../synchro/conflitsRacine';

export function EcranModuleDeLaRacine({ contexte }: { contexte: ContexteRacine }) {
  const { etat, mettreAJour, compterFiches, lireEtat, operations } = contexte;
  const onDirtyChange = useCallback((modifie: boolean) => mettreAJour({ formulaireModifie: modifie }), [mettreAJour]);
  const onVueChange = useCallback((vue: VueModule) => mettreAJour({ vueModule: vue }), [mettreAJour]);
  const onEntrainerFormulaire = useCallback(
    (moduleId: string) => mettreAJour({ moduleCourant: moduleId, modeFormation: true }),
    [mettreAJour],
  );
  const synchroniser = operations.synchroniserPosteMaitre;
  const onDonneesModifiees = useCallback(() => {
    // The owner's counts follow the store's own announcement; a collaborator's copy is counted here.
    const courant = lireEtat();
    if (courant.modeCollaborateur) void compterFiches();
    else if (courant.etatServeurWifi.actif) void synchroniser();
  }, [compterFiches, lireEtat, synchroniser]);
  // The owner's edit made from an older copy waits in the dialog the phones' conflicts use.
  const onConflitSync = useCallback(
    (conflit: ConflitSynchronisation) => garderEtMontrerConflit({ lireEtat, mettreAJour }, conflit),
    [lireEtat, mettreAJour],
  );
  const collaborateur = etat.modeCollaborateur;
  const table = contexte.moduleCourant.table;
  const { fileHorsLigneAffichee, conflitsSync } = etat;
  const attentes = useMemo(
    () => (collaborateur ? ecrituresEnAttente(table, fileHorsLigneAffichee, conflitsSync) : undefined),
    [collaborateur, table, fileHorsLigneAffichee, conflitsSync],
  );
  return (
    <EcranModule
      config={contexte.moduleCourant}
      utilisateur={etat.utilisateurCourant?.identifiant ?? ''}
      role={etat.utilisateurCourant?.role}
      devise={etat.structureCourante.devise}
      structure={etat.structureCourante}
      modeFormation={etat.modeFormation}
      tablesExternes={collaborateur ? etat.tablesRecues : undefined}
      onMutationExterne={collaborateur ? operations.envoyerMutationCollaborateur : undefined}
      onConflitSync={collaborateur ? undefined : onConflitSync}
      ecrituresEnAttente={attentes}
      onEntrainerFormulaire={onEntrainerFormulaire}
      onDonneesModifiees={onDonneesModifiees}
      onDirtyChange={onDirtyChange}
      onVueChange={onVueChange}
    />
  );
}
