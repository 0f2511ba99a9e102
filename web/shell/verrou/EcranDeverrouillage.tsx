// The owner's computer's lock screen: an account and its six-digit PIN, checked
// entirely in the page against the stored hash.
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { ajusterTitre } from '../../documents/libelles/ajusterTitre';
import { configApplication } from '../../foundation/configuration/configApplication';
import { appliquerTheme, lireTheme } from '../../foundation/preferences/affichage';
import type { Compte } from '../../foundation/secrets/compte';
import { hacherSecret } from '../../foundation/secrets/hachage';
import { afficherIcone } from '../../interface/icones/afficherIcone';
import { ClavierPin } from './ClavierPin';
import { filtrerPin, LONGUEUR_PIN } from './pin';
import { comptesProposes, controlerSaisie, etatPin, identifiantInitial, statutPin } from './verification';

export interface ProprietesDeverrouillage {
  comptes: readonly Compte[];
  raisonVerrouillage: string;
  onConnecte: (compte: Compte) => void;
  onRejoindreEquipe?: () => void;
  /** Why the accounts could not be read from the store, when they could not. */
  erreurComptes?: string;
  onRelireComptes?: () => void;
}

export function EcranDeverrouillage({
  comptes,
  raisonVerrouillage,
  onConnecte,
  onRejoindreEquipe,
  erreurComptes,
  onRelireComptes,
}: ProprietesDeverrouillage) {
  const proposes = comptesProposes(comptes);
  const [identifiant, setIdentifiant] = useState(() => identifiantInitial(comptes));
  const [pin, setPin] = useState('');
  const [erreur, setErreur] = useState('');
  const [pinErrone, setPinErrone] = useState(false);
  const [verification, setVerification] = useState(false);
  // One check at a time, whatever the rendering has caught up with.
  const verificationEnCours = useRef(false);

  useEffect(() => appliquerTheme(lireTheme()), []);

  // The product name stays on one line, however narrow the window.
  const titre = useRef<HTMLHeadingElement>(null);
  useEffect(() => {
    const ajuster = () => ajusterTitre(titre.current, { minPx: 13.5, maxPx: 20 });
    ajuster();
    window.addEventListener('resize', ajuster);
    return () => window.removeEventListener('resize', ajuster);
  }, []);

  // Accounts read again after a failure: start from the first offered one.
  const premierIdentifiant = identifiantInitial(comptes);
  useEffect(() => {
    setIdentifiant((actuel) => (actuel === '' ? premierIdentifiant : actuel));
  }, [premierIdentifiant]);

  const effacerErreur = () => {
    if (erreur || pinErrone) {
      setErreur('');
      setPinErrone(false);
    }
  };

  const changerPin = (valeur: string) => {
    effacerErreur();
    setPin(filtrerPin(valeur));
  };

  async function verifier() {
    if (verificationEnCours.current) return;
    const controle = controlerSaisie(comptes, identifiant, pin);
    if (!controle.ok) {
      setErreur(controle.erreur);
      setPinErrone(false);
      return;
    }
    verificationEnCours.current = true;
    setVerification(true);
    try {
      const empreinte = await hacherSecret(pin, controle.compte.sel_hex);
      if (empreinte !== controle.compte.pin_hash_hex) {
        setPinErrone(true);
        setErreur('Code PIN incorrect. Veuillez réessayer.');
        setPin('');
      } else {
        setPinErrone(false);
        setErreur('');
        onConnecte(controle.compte);
      }
    } catch {
      setErreur('Vérification du code PIN impossible sur cet appareil : réessayez.');
    } finally {
      verificationEnCours.current = false;
      setVerification(false);
    }
  }

  const soumettre = (evenement: FormEvent) => {
    evenement.preventDefault();
    void verifier();
  };

  const etat = etatPin(pin, pinErrone);

  return (
    <div className="talmor-auth-wrap">
      <form className="talmor-card talmor-auth-card" data-testid="ecran-connexion" onSubmit={soumettre} noValidate>
        <div className="talmor-auth-hero">
          <img
            src="./favicon.svg"
            alt={`Logo ${configApplication.nom}`}
            data-testid="logo-unique-connexion"
            className="talmor-auth-logo"
            width={58}
            height={58}
          />
          <h2 ref={titre} className="talmor-single-line-app" data-single-line-app="1">
            {configApplication.nom}
          </h2>
          <p className="talmor-auth-raison">{raisonVerrouillage || 'Session verrouillée — Déverrouillage local par PIN'}</p>
        </div>

        {erreurComptes ? (
          <div className="talmor-auth-erreur-comptes">
            <p className="talmor-error" role="alert">
              {erreurComptes}
            </p>
            {onRelireComptes ? (
              <button type="button" className="talmor-btn" data-testid="btn-relire-comptes" onClick={onRelireComptes}>
                Réessayer
              </button>
            ) : null}
          </div>
        ) : null}

        <div className="talmor-field">
          <label htmlFor="login-id">Compte *</label>
          {proposes.length > 1 ? (
            <select
              id="login-id"
              className="talmor-select"
              data-testid="login-identifiant"
              value={identifiant}
              onChange={(e) => {
                effacerErreur();
                setIdentifiant(e.target.value);
              }}
            >
              {proposes.map((compte) => (
                <option key={compte.id} value={compte.identifiant}>
                  {`${compte.nom_complet} (${compte.identifiant})`}
                </option>
              ))}
            </select>
          ) : (
            <input
              id="login-id"
              className="talmor-input"
              data-testid="login-identifiant"
              autoComplete="username"
              value={identifiant}
              onChange={(e) => {
                effacerErreur();
                setIdentifiant(e.target.value);
              }}
            />
          )}
        </div>

        <div className="talmor-field">
          <label htmlFor="login-pin">Code PIN (6 chiffres) *</label>
          <input
            id="login-pin"
            data-testid="login-pin"
            className="talmor-input talmor-pin-input"
            type="password"
            inputMode="numeric"
            pattern="[0-9]*"
            autoComplete="current-password"
            maxLength={LONGUEUR_PIN}
            placeholder={'\u2022'.repeat(LONGUEUR_PIN)}
            aria-invalid={pinErrone}
            value={pin}
            onChange={(e) => changerPin(e.target.value)}
          />
        </div>

        <div className="talmor-pin-dots" aria-live="polite" data-pin-state={etat}>
          {Array.from({ length: LONGUEUR_PIN }, (_, rang) => (
            <span key={rang} className={rang < pin.length ? 'talmor-pin-dot filled' : 'talmor-pin-dot'} />
          ))}
          <span className="talmor-pin-statut">{statutPin(pin, pinErrone, verification)}</span>
        </div>

        <ClavierPin
          pin={pin}
          verification={verification}
          onChiffre={(chiffre) => changerPin(pin + chiffre)}
          onEffacer={() => changerPin(pin.slice(0, -1))}
          onValider={() => void verifier()}
        />

        {erreur ? (
          <p className="talmor-error talmor-auth-message" role="alert">
            {erreur}
          </p>
        ) : null}

        <button
          type="submit"
          className="talmor-btn primaire talmor-btn-large"
          data-testid="bouton-deverrouiller"
          disabled={verification}
        >
          {afficherIcone('cadenas', 16)}
          {verification ? 'Vérification...' : "Déverrouiller l'application"}
        </button>

        {onRejoindreEquipe ? (
          <button
            type="button"
            className="talmor-btn talmor-btn-large"
            data-testid="btn-rejoindre-equipe-connexion"
            onClick={onRejoindreEquipe}
          >
            {afficherIcone('equipe', 16)}
            Rejoindre mon équipe
          </button>
        ) : null}
      </form>
    </div>
  );
}
