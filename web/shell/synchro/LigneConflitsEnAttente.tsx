// The one line that says conflicts wait for the user's choice, with the way back
// to the dialog: in a phone's banner, and in a banner of its own on the owner's computer.
import { texteConflitsEnAttente } from './lignesConflit';

interface ProprietesLigne {
  nombre: number;
  onOuvrir: () => void;
  /** The phone's banner lays it out as one of its rows. */
  classe?: string;
}

export function LigneConflitsEnAttente({ nombre, onOuvrir, classe }: ProprietesLigne) {
  if (nombre === 0) return null;
  return (
    <span className={classe ? `talmor-ligne-conflits ${classe}` : 'talmor-ligne-conflits'} data-testid="ligne-conflits-en-attente">
      <span>{texteConflitsEnAttente(nombre)}</span>
      <button type="button" className="talmor-btn" style={{ padding: '0 10px' }} data-testid="btn-ouvrir-conflits" onClick={onOuvrir}>
        Choisir les versions
      </button>
    </span>
  );
}

/** Above the owner's frame, on every screen, while conflicts wait. */
export function BanniereConflitsEnAttente(proprietes: ProprietesLigne) {
  if (proprietes.nombre === 0) return null;
  return (
    <div className="talmor-banner-formation orange talmor-no-print" role="status">
      <LigneConflitsEnAttente {...proprietes} />
    </div>
  );
}
