// The lock screen's on-screen keypad, for touch screens without a keyboard.
import { LONGUEUR_PIN } from './pin';

export interface ProprietesClavierPin {
  pin: string;
  verification: boolean;
  onChiffre: (chiffre: string) => void;
  onEffacer: () => void;
  onValider: () => void;
}

const CHIFFRES = ['1', '2', '3', '4', '5', '6', '7', '8', '9'];

export function ClavierPin({ pin, verification, onChiffre, onEffacer, onValider }: ProprietesClavierPin) {
  const touche = (chiffre: string) => (
    <button
      key={chiffre}
      type="button"
      className="talmor-btn"
      onClick={() => {
        if (!verification) onChiffre(chiffre);
      }}
    >
      {chiffre}
    </button>
  );
  return (
    <div className="talmor-clavier-pin" aria-label="Clavier numérique PIN" data-testid="clavier-pin-tactile" role="group">
      {CHIFFRES.map(touche)}
      <button
        type="button"
        className="talmor-btn"
        aria-label="Effacer le dernier chiffre"
        onClick={() => {
          if (!verification) onEffacer();
        }}
      >
        Effacer
      </button>
      {touche('0')}
      <button
        type="button"
        className="talmor-btn primaire"
        disabled={verification || pin.length < LONGUEUR_PIN}
        onClick={onValider}
      >
        OK
      </button>
    </div>
  );
}
