// The join screen's login form: identifiant, password and PIN, and at first
// access the compulsory choice of a personal password and PIN.
import type { FormEvent } from 'react';
import { afficherIcone } from '../../interface/icones/afficherIcone';
import { filtrerPin } from '../verrou/pin';
import type { SaisieConnexion } from '../services/collaborateur/rejoindre';

interface ProprietesChamp {
  id: string;
  testId: string;
  libelle: string;
  valeur: string;
  onChange: (valeur: string) => void;
  pin?: boolean;
  /** Half a row, beside its twin. */
  court?: boolean;
  autoComplete?: string;
}

/** A password or PIN field; a PIN keeps its digits only, at most six. */
export function ChampSecret({ id, testId, libelle, valeur, onChange, pin = false, court = false, autoComplete = 'new-password' }: ProprietesChamp) {
  return (
    <div className={court ? 'talmor-field court' : 'talmor-field'} data-mob-col={court ? 'half' : 'full'}>
      <label htmlFor={id}>{libelle}</label>
      <input
        id={id}
        data-testid={testId}
        className="talmor-input"
        type="password"
        autoComplete={autoComplete}
        {...(pin ? { inputMode: 'numeric' as const, maxLength: 6, placeholder: '••••••' } : {})}
        value={valeur}
        onChange={(e) => onChange(pin ? filtrerPin(e.target.value) : e.target.value)}
      />
    </div>
  );
}

interface Proprietes {
  nom: string;
  saisie: SaisieConnexion;
  /** Held while a validated invitation names the account. */
  identifiantVerrouille: boolean;
  aMotDePasse: boolean;
  premierAcces: boolean;
  occupe: boolean;
  onChanger: (cle: keyof SaisieConnexion, valeur: string) => void;
  onSoumettre: () => void;
}

export function FormulaireConnexion({ nom, saisie, identifiantVerrouille, aMotDePasse, premierAcces, occupe, onChanger, onSoumettre }: Proprietes) {
  const soumettre = (evenement: FormEvent) => {
    evenement.preventDefault();
    onSoumettre();
  };
  const champ = (cle: keyof SaisieConnexion) => ({ valeur: saisie[cle], onChange: (valeur: string) => onChanger(cle, valeur) });
  return (
    <form className="talmor-rejoindre-formulaire talmor-rejoindre-grille" data-testid="form-connexion-collaborateur" onSubmit={soumettre} noValidate>
      {nom ? (
        <p className="talmor-rejoindre-nom" data-mob-col="full">
          Collaborateur : <strong>{nom}</strong>
        </p>
      ) : null}
      <div className="talmor-field" data-mob-col="full">
        <label htmlFor="wifi-id">Identifiant collaborateur *</label>
        <input
          id="wifi-id"
          data-testid="wifi-login-identifiant"
          className="talmor-input"
          autoComplete="username"
          autoCapitalize="none"
          readOnly={identifiantVerrouille}
          value={saisie.identifiant}
          onChange={(e) => onChanger('identifiant', e.target.value)}
        />
      </div>
      {aMotDePasse ? (
        <ChampSecret
          id="wifi-mdp"
          testId="wifi-login-mdp"
          libelle={premierAcces ? 'Mot de passe initial (remis par le patron) *' : 'Mot de passe personnel *'}
          autoComplete="current-password"
          {...champ('motDePasse')}
        />
      ) : null}
      <ChampSecret
        id="wifi-pin"
        testId="wifi-login-pin"
        libelle={premierAcces ? 'Code PIN initial à 6 chiffres *' : 'Code PIN personnel à 6 chiffres *'}
        autoComplete="current-password"
        pin
        {...champ('pin')}
      />
      {premierAcces ? (
        <div className="talmor-rejoindre-personnalisation talmor-rejoindre-grille" data-testid="bloc-personnalisation-premier-acces" data-mob-col="full">
          <strong data-mob-col="full">Premier accès — Personnalisation obligatoire</strong>
          <ChampSecret id="wifi-new-mdp" testId="wifi-new-mdp" libelle="Nouveau mot de passe personnel (6+ car.) *" {...champ('nouveauMotDePasse')} />
          <ChampSecret
            id="wifi-new-mdp-c"
            testId="wifi-new-mdp-confirm"
            libelle="Confirmer le nouveau mot de passe *"
            {...champ('confirmationMotDePasse')}
          />
          <ChampSecret id="wifi-new-pin" testId="wifi-new-pin" libelle="Nouveau PIN (6 chiffres) *" pin court {...champ('nouveauPin')} />
          <ChampSecret id="wifi-new-pin-c" testId="wifi-new-pin-confirm" libelle="Confirmer le nouveau PIN *" pin court {...champ('confirmationPin')} />
        </div>
      ) : null}
      <button
        type="submit"
        className="talmor-btn primaire talmor-btn-large talmor-rejoindre-valider"
        data-testid="btn-connexion-collaborateur-wifi"
        data-mob-col="full"
        disabled={occupe}
      >
        {afficherIcone('cadenas', 16)}
        {occupe
          ? 'Authentification sécurisée...'
          : premierAcces
            ? "Enregistrer mes accès et ouvrir l'application"
            : "Se connecter à l'équipe"}
      </button>
    </form>
  );
}
