// The bar that replaces the list's header in the form and the record sheet.
import { afficherIcone } from '../interface/icones/afficherIcone';

interface Proprietes {
  titre: string;
  infobulle: string;
  fin: string;
  retour: () => void;
}

export function BarreContexte({ titre, infobulle, fin, retour }: Proprietes) {
  return (
    <div className="talmor-ctx-bar talmor-mod-ctx-bar talmor-no-print">
      <button type="button" className="talmor-ctx-back" onClick={retour}>
        {afficherIcone('chevron-gauche')}
        Retour
      </button>
      <span className="talmor-ctx-title" title={infobulle}>
        {titre}
      </span>
      <button type="button" className="talmor-ctx-end" onClick={retour}>
        {fin}
      </button>
    </div>
  );
}
