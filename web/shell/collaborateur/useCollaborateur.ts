// The collaborator's operations as the root offers them, and the loop that
// keeps the copy fresh: every 4 s while signed in, the queue is sent when it
// holds the account's writes, else the copy is read again. A tick starts only once the
// previous one has ended, so a slow owner's computer never piles them up.
import { useCallback, useEffect, useMemo, useRef } from 'react';
import type { DemandeEcriture, ResultatEcriture } from '../../modules/types';
import type { EtatPartage } from '../etat/etatPartage';
import type { EtatRacine } from '../etat/etatRacine';
import {
  envoyerMutationCollaborateur,
  fileDeLaSession,
  rafraichirSnapshotCollaborateur,
  viderFileHorsLigne,
  type CopieEtiquetee,
  type RacineCollaborateur,
} from './synchroCollaborateur';

export const PERIODE_BOUCLE_MS = 4000;

export interface OperationsCollaborateur {
  rafraichirSnapshotCollaborateur(jeton: string): Promise<void>;
  viderFileHorsLigne(jeton: string): Promise<void>;
  envoyerMutationCollaborateur(demande: DemandeEcriture): Promise<ResultatEcriture>;
  /** The banner's "Synchroniser": the queue when it holds the account's writes, else a refresh. */
  synchroniserCollaborateur(): Promise<void>;
  oublierRefusFile(): void;
}

interface Parametres extends EtatPartage<EtatRacine> {
  /** Signed in as a collaborator: the loop runs. */
  actif: boolean;
}

export function useCollaborateur({ lireEtat, mettreAJour, actif }: Parametres): OperationsCollaborateur {
  const vidageEnCours = useRef<Promise<void> | null>(null);
  const copieLue = useRef<CopieEtiquetee | null>(null);
  const racine: RacineCollaborateur = useMemo(() => ({ lireEtat, mettreAJour, vidageEnCours, copieLue }), [lireEtat, mettreAJour]);

  const synchroniser = useCallback(async () => {
    const jeton = racine.lireEtat().jetonSession;
    if (fileDeLaSession(racine).length > 0) await viderFileHorsLigne(racine, jeton);
    else await rafraichirSnapshotCollaborateur(racine, jeton);
  }, [racine]);

  useEffect(() => {
    if (!actif) return;
    let arrete = false;
    let minuterie: ReturnType<typeof setTimeout> | undefined;
    const tic = async () => {
      try {
        await synchroniser();
      } catch {
        // A failed tick leaves the state as it was; the next one tries again.
      } finally {
        if (!arrete) minuterie = setTimeout(tic, PERIODE_BOUCLE_MS);
      }
    };
    minuterie = setTimeout(tic, PERIODE_BOUCLE_MS);
    return () => {
      arrete = true;
      clearTimeout(minuterie);
    };
  }, [actif, synchroniser]);

  return useMemo(
    () => ({
      rafraichirSnapshotCollaborateur: (jeton: string) => rafraichirSnapshotCollaborateur(racine, jeton),
      viderFileHorsLigne: (jeton: string) => viderFileHorsLigne(racine, jeton),
      envoyerMutationCollaborateur: (demande: DemandeEcriture) => envoyerMutationCollaborateur(racine, demande),
      synchroniserCollaborateur: synchroniser,
      oublierRefusFile: () => racine.mettreAJour({ refusFileHorsLigne: null }),
    }),
    [racine, synchroniser],
  );
}
