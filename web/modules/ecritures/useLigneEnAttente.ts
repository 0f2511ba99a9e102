// The banner's offline or conflict line after a collaborator's save holds only
// while that write waits: once it has left the queue, or its conflict was
// settled or put aside, the line would say what is no longer true, and goes.
import { useCallback, useEffect, useRef, useState, type Dispatch, type SetStateAction } from 'react';
import type { FicheDonnee } from '../../foundation/store/fiches';
import type { EcrituresEnAttente, ResultatEcriture } from '../types';

interface LigneEnAttente {
  id: string;
  conflit: boolean;
  message: string;
}

export interface SuiviLigneEnAttente {
  /** Notes a save's answer: an offline or conflict answer names the write its line stands for. */
  noter(resultat: ResultatEcriture, record: FicheDonnee): void;
  /** Shows the form's message; the line of the answer just noted is followed from then on. */
  afficher(texte: string): void;
}

export function useLigneEnAttente(
  attentes: EcrituresEnAttente | undefined,
  setMessage: Dispatch<SetStateAction<string>>,
): SuiviLigneEnAttente {
  const [ligne, setLigne] = useState<LigneEnAttente>();
  const notee = useRef<LigneEnAttente>();

  useEffect(() => {
    if (!ligne || !attentes) return;
    if ((ligne.conflit ? attentes.enConflit : attentes.enFile).includes(ligne.id)) return;
    setLigne(undefined);
    // A message shown since then stays.
    setMessage((courant) => (courant === ligne.message ? '' : courant));
  }, [ligne, attentes, setMessage]);

  const noter = useCallback((resultat: ResultatEcriture, record: FicheDonnee) => {
    const enAttente = resultat.message !== undefined && (resultat.horsLigne === true || resultat.conflit === true);
    notee.current = enAttente
      ? { id: String(resultat.record?.id ?? record.id), conflit: resultat.conflit === true, message: resultat.message ?? '' }
      : undefined;
  }, []);

  const afficher = useCallback(
    (texte: string) => {
      // Set together, so the line is never judged before it shows.
      setMessage(texte);
      setLigne(notee.current?.message === texte ? notee.current : undefined);
      notee.current = undefined;
    },
    [setMessage],
  );

  return { noter, afficher };
}
