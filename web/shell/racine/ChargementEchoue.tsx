// What the page says when the local store cannot be opened at start-up,
// instead of the loading text forever.
import { useState } from 'react';
import { CONSEIL_BASE_INACCESSIBLE, MESSAGE_BASE_INACCESSIBLE } from './demarrage';

interface Proprietes {
  detail: string;
  onReessayer(): Promise<void>;
}

export function ChargementEchoue({ detail, onReessayer }: Proprietes) {
  const [enCours, setEnCours] = useState(false);
  const reessayer = async () => {
    if (enCours) return;
    setEnCours(true);
    try {
      await onReessayer();
    } finally {
      setEnCours(false);
    }
  };
  return (
    <div className="talmor-demarrage-echoue" role="alert" data-testid="erreur-demarrage">
      <h2>{MESSAGE_BASE_INACCESSIBLE}</h2>
      <p>{CONSEIL_BASE_INACCESSIBLE}</p>
      <p className="talmor-demarrage-detail">Détail technique : {detail}</p>
      <button
        type="button"
        className="talmor-btn primaire"
        onClick={reessayer}
        disabled={enCours}
        data-testid="btn-reessayer-demarrage"
      >
        {enCours ? 'Nouvel essai…' : 'Réessayer'}
      </button>
    </div>
  );
}
