// The deletion waiting for confirmation and its run.
import { useState } from 'react';
import { supprimerEnregistrements, type RouteEcriture } from './ecritures';
import { messageSuppression } from './messages';
import type { SuppressionEnAttente } from './demandesSuppression';

interface Suites {
  route: RouteEcriture;
  table: string;
  peutSupprimer: boolean;
  afficherMessage: (texte: string) => void;
  /** The ids are gone: the screen updates its selection and sheet, reloads and tells the shell. */
  apresSuppression: (ids: readonly string[]) => Promise<void>;
}

export function useSuppression({ route, table, peutSupprimer, afficherMessage, apresSuppression }: Suites) {
  const [enAttente, setEnAttente] = useState<SuppressionEnAttente>();
  const [erreur, setErreur] = useState('');
  const [enCours, setEnCours] = useState(false);

  const demander = (demande: SuppressionEnAttente) => {
    setErreur('');
    setEnAttente(demande);
  };

  const annuler = () => {
    setErreur('');
    setEnAttente(undefined);
  };

  /** A second press while the first runs starts nothing. */
  const confirmer = async () => {
    if (!enAttente || !peutSupprimer || enCours) return;
    setEnCours(true);
    try {
      const issue = await supprimerEnregistrements(route, table, enAttente.ids);
      if (issue.etat === 'echec') {
        setErreur(issue.message);
        return;
      }
      setEnAttente(undefined);
      if (issue.etat === 'refuse') {
        afficherMessage(issue.message);
        return;
      }
      await apresSuppression(enAttente.ids);
      afficherMessage(messageSuppression(issue.nombre));
    } finally {
      setEnCours(false);
    }
  };

  return { enAttente, erreur, enCours, demander, annuler, confirmer };
}
