// The owner's sharing cycle as the root runs it: one cycle engine for the
// page, its 2-second timer while sharing is on, and the join-request decision.
import { useCallback, useEffect, useMemo, type MutableRefObject } from 'react';
import { estHoteNatif } from '../../foundation/hote/hote';
import type { EtatRacine, ChangementRacine } from '../etat/etatRacine';
import type { EtatPartage } from '../etat/etatPartage';
import { creerCyclePartage, etatApresResultat, type CyclePartage, type EtatCycleRacine, type SourcesCycle } from '../services/partage/cyclePartage';
import { deciderDemandeRejoindre } from './decisionDemande';

export const INTERVALLE_CYCLE_MS = 2_000;

interface RacineCyclePartage {
  etat: EtatRacine;
  lireEtat(): EtatRacine;
  mettreAJour(changement: ChangementRacine): void;
  cycleWifiEnCours: MutableRefObject<boolean>;
}

export interface OperationsPartage extends CyclePartage {
  deciderDemandeRejoindre(demandeId: string, accepter: boolean, nomComplet: string): Promise<void>;
}

/** The root as the cycle sees it: read as it goes, and changed by what it learns. */
export const sourcesDuCycle = (racine: EtatPartage<EtatCycleRacine>): SourcesCycle => ({
  lireEtat: racine.lireEtat,
  surResultat: (resultat) => racine.mettreAJour((courant) => etatApresResultat(courant, resultat)),
});

export function useCyclePartage({ etat, lireEtat, mettreAJour, cycleWifiEnCours }: RacineCyclePartage): OperationsPartage {
  const cycle = useMemo(
    () => creerCyclePartage(sourcesDuCycle({ lireEtat, mettreAJour }), cycleWifiEnCours),
    [lireEtat, mettreAJour, cycleWifiEnCours],
  );
  // The cycle follows the store's changes between ticks; it stops when the root goes.
  useEffect(() => () => cycle.fermer(), [cycle]);

  const partageActif = !etat.modeCollaborateur && etat.etatServeurWifi.actif;
  const { structureCourante, invitationsEquipe } = etat;
  // Re-armed when the identity or the invitations change, so that each cycle starts from current values.
  useEffect(() => {
    if (!partageActif || !estHoteNatif()) return undefined;
    const minuteur = setInterval(() => void cycle.tic(), INTERVALLE_CYCLE_MS);
    return () => clearInterval(minuteur);
  }, [partageActif, cycle, structureCourante, invitationsEquipe]);

  const decider = useCallback(
    (demandeId: string, accepter: boolean, nomComplet: string) =>
      deciderDemandeRejoindre({ lireEtat, mettreAJour }, cycle.synchroniserPosteMaitre, demandeId, accepter, nomComplet),
    [cycle, lireEtat, mettreAJour],
  );

  return useMemo(() => ({ ...cycle, deciderDemandeRejoindre: decider }), [cycle, decider]);
}
