// The banner that shows the first pending join request on every screen of the
// owner's shell, with its two answers.
import { useState } from 'react';
import type { ObjetWifi } from '../../foundation/lan-controle/types';
import { libelleRole } from '../tableau/libelleRole';

interface Proprietes {
  demandes: readonly ObjetWifi[];
  onDecider(demandeId: string, accepter: boolean, nomComplet: string): Promise<void>;
}

const texte = (valeur: unknown) => (typeof valeur === 'string' ? valeur : '');

export function BanniereDemandesWifi({ demandes, onDecider }: Proprietes) {
  // A second press while the answer travels would decide the request twice.
  const [enCours, setEnCours] = useState(false);
  const demande = demandes[0];
  if (!demande) return null;
  const id = texte(demande.id);
  const nom = texte(demande.nom_complet);
  const decider = async (accepter: boolean) => {
    setEnCours(true);
    try {
      await onDecider(id, accepter, nom);
    } finally {
      setEnCours(false);
    }
  };
  return (
    <div
      className="talmor-banner-formation"
      data-testid="banniere-demandes-wifi"
      role="status"
      style={{ background: '#15803D', color: '#ffffff', flexWrap: 'wrap' }}
    >
      <span>
        <strong>{nom}</strong> ({libelleRole(texte(demande.role))} · {texte(demande.device_label)}) demande à rejoindre l'équipe
      </span>
      <span style={{ display: 'flex', gap: 8 }}>
        <button
          type="button"
          className="talmor-btn primaire"
          data-testid="btn-accepter-demande-wifi"
          disabled={enCours}
          onClick={() => void decider(true)}
          style={{ minHeight: 34, padding: '0 12px', background: '#ffffff', borderColor: '#ffffff', color: '#15803D' }}
        >
          Accepter
        </button>
        <button
          type="button"
          className="talmor-btn"
          data-testid="btn-refuser-demande-wifi"
          disabled={enCours}
          onClick={() => void decider(false)}
          style={{ minHeight: 34, padding: '0 10px' }}
        >
          Refuser
        </button>
      </span>
    </div>
  );
}
