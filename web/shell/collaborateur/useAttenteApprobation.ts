// The wait for the owner's approval: the request's status is asked at once,
// then every 1.2 s. Polls do not wait for each other; an answer that comes
// back after the wait ended changes nothing, and a failed poll is ignored.
import { useEffect, useRef } from 'react';
import { lireStatutDemande, type ReponseWifi } from '../../foundation/lan';
import { trierStatut } from '../services/collaborateur/rejoindre';

export const INTERVALLE_STATUT_MS = 1200;

export interface SuitesAttente {
  onAcceptee: (reponse: ReponseWifi) => void;
  onRefusee: (message: string) => void;
}

/** Polls while `demandeId` is not empty; a new id or an empty one ends the previous wait. */
export function useAttenteApprobation(demandeId: string, suites: SuitesAttente): void {
  const courantes = useRef(suites);
  courantes.current = suites;

  useEffect(() => {
    if (!demandeId) return;
    let terminee = false;
    let minuterie: ReturnType<typeof setInterval> | undefined;
    const terminer = () => {
      terminee = true;
      clearInterval(minuterie);
    };
    const interroger = async () => {
      let reponse: ReponseWifi;
      try {
        reponse = await lireStatutDemande(demandeId);
      } catch {
        return;
      }
      if (terminee) return;
      const issue = trierStatut(reponse);
      if (issue.type === 'attente') return;
      terminer();
      if (issue.type === 'acceptee') courantes.current.onAcceptee(reponse);
      else courantes.current.onRefusee(issue.message);
    };
    minuterie = setInterval(() => void interroger(), INTERVALLE_STATUT_MS);
    void interroger();
    return terminer;
  }, [demandeId]);
}
