// The collaborator's way in: the six-digit code (or the pasted invitation
// link), the wait for the owner's approval, and the login with PIN and
// password, first access included. Secrets leave the page only as hashes.
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { configApplication } from '../../foundation/configuration/configApplication';
import { logoEditeur } from '../../foundation/configuration/editeur';
import {
  analyserInvitation,
  connecterCollaborateur,
  libelleAppareil,
  lireSelCompte,
  rejoindreEquipe,
  type ReponseWifi,
} from '../../foundation/lan';
import { afficherIcone } from '../../interface/icones/afficherIcone';
import { useAttenteApprobation } from './useAttenteApprobation';
import {
  chiffresCode,
  controlerIdentifiantEtPin,
  controlerSecrets,
  informationInvitationValidee,
  messagesRejoindre,
  refusConnexion,
  trierAdhesion,
  type ModeRejoindre,
  type SaisieConnexion,
} from '../services/collaborateur/rejoindre';
import { FormulaireConnexion } from './FormulaireConnexion';

export interface ProprietesRejoindreEquipe {
  structureNom?: string;
  inviteParam?: string;
  messageInitial?: string;
  onConnecteWifi: (reponse: ReponseWifi) => void;
  onQuitterModeSecondaire?: () => void;
  /**
   * In the desktop program, whose own page cannot reach the owner's computer:
   * finds it and opens its page; answers the sentence to show when it fails.
   */
  ouvrirPostePatron?: (texte: string) => Promise<string>;
}

const saisieVide: SaisieConnexion = {
  identifiant: '',
  pin: '',
  motDePasse: '',
  nouveauMotDePasse: '',
  confirmationMotDePasse: '',
  nouveauPin: '',
  confirmationPin: '',
};

const titres: Record<ModeRejoindre, string> = {
  invitation: 'Rejoindre mon équipe',
  attente: "En attente d'accord du patron",
  connexion: 'Connexion collaborateur',
};

export function EcranRejoindreEquipe({
  structureNom,
  inviteParam = '',
  messageInitial = '',
  onConnecteWifi,
  onQuitterModeSecondaire,
  ouvrirPostePatron,
}: ProprietesRejoindreEquipe) {
  const [mode, setMode] = useState<ModeRejoindre>('invitation');
  const [code, setCode] = useState(() => chiffresCode(inviteParam));
  const [demandeId, setDemandeId] = useState('');
  const [organisation, setOrganisation] = useState(structureNom ?? '');
  const [nom, setNom] = useState('');
  const [selHex, setSelHex] = useState('');
  const [aMotDePasse, setAMotDePasse] = useState(true);
  const [premierAcces, setPremierAcces] = useState(false);
  const [codeValide, setCodeValide] = useState('');
  const [saisie, setSaisie] = useState<SaisieConnexion>(saisieVide);
  const [erreur, setErreur] = useState(messageInitial);
  const [information, setInformation] = useState('');
  const [occupe, setOccupe] = useState(false);
  // The handler of the latest render: answers of requests started earlier
  // reach the screen as it is now.
  const connecte = useRef(onConnecteWifi);
  connecte.current = onConnecteWifi;

  useEffect(() => {
    if (messageInitial) setErreur(messageInitial);
  }, [messageInitial]);

  useAttenteApprobation(mode === 'attente' ? demandeId : '', {
    onAcceptee: (reponse) => connecte.current(reponse),
    onRefusee: (message) => {
      setDemandeId('');
      setInformation('');
      setMode('invitation');
      setErreur(message);
    },
  });

  async function rejoindre(texte: string) {
    setErreur('');
    setInformation('');
    if (analyserInvitation(texte).code.length < 6) {
      setErreur(messagesRejoindre.codeIncomplet);
      return;
    }
    if (ouvrirPostePatron) {
      await versPostePatron(texte);
      return;
    }
    setOccupe(true);
    try {
      let reponse: ReponseWifi;
      try {
        reponse = await rejoindreEquipe(texte, libelleAppareil());
      } catch {
        setErreur(messagesRejoindre.aucunMaitre);
        return;
      }
      const issue = trierAdhesion(reponse);
      if (issue.type === 'erreur') {
        setErreur(issue.message);
      } else if (issue.type === 'attente') {
        setDemandeId(issue.demandeId);
        setNom(issue.nom);
        if (issue.structureNom) setOrganisation(issue.structureNom);
        setInformation(messagesRejoindre.demandeEnvoyee);
        setMode('attente');
      } else {
        setSaisie((avant) => ({ ...avant, identifiant: issue.identifiant }));
        setNom(issue.nom);
        setSelHex(issue.selHex);
        setAMotDePasse(issue.aMotDePasse);
        setPremierAcces(issue.premierAcces);
        setCodeValide(analyserInvitation(texte).code);
        setInformation(informationInvitationValidee(issue.nom, issue.premierAcces));
        setMode('connexion');
      }
    } finally {
      setOccupe(false);
    }
  }

  /** Stays busy while the window leaves for the owner's page. */
  async function versPostePatron(texte: string) {
    if (!ouvrirPostePatron) return;
    setOccupe(true);
    const refus = await ouvrirPostePatron(texte);
    if (refus) {
      setErreur(refus);
      setOccupe(false);
    }
  }

  function changerCode(valeur: string) {
    if (valeur.includes('invite=')) {
      setCode(analyserInvitation(valeur).code);
      void rejoindre(valeur);
      return;
    }
    setCode(chiffresCode(valeur));
  }

  async function seConnecter() {
    setErreur('');
    if (ouvrirPostePatron) {
      await versPostePatron('');
      return;
    }
    const identifiant = saisie.identifiant.trim().toLowerCase();
    const refus = controlerIdentifiantEtPin(saisie);
    if (refus) {
      setErreur(refus);
      return;
    }
    setOccupe(true);
    try {
      let sel = selHex;
      let motDePasseRequis = aMotDePasse;
      let premier = premierAcces;
      if (!sel) {
        const lu = await lireSelCompte(identifiant);
        if (lu.ok === false || typeof lu.sel_hex !== 'string' || !lu.sel_hex) {
          setErreur(typeof lu.erreur === 'string' && lu.erreur ? lu.erreur : messagesRejoindre.compteIntrouvable);
          return;
        }
        sel = lu.sel_hex;
        motDePasseRequis = lu.a_mot_de_passe !== false;
        premier = lu.premier_acces === true;
        setSelHex(sel);
        setAMotDePasse(motDePasseRequis);
        setPremierAcces(premier);
        if (premier && (!saisie.nouveauMotDePasse || !saisie.nouveauPin)) {
          setErreur(messagesRejoindre.premierAccesDetecte);
          return;
        }
      }
      const refusSecrets = controlerSecrets(saisie, motDePasseRequis, premier);
      if (refusSecrets) {
        setErreur(refusSecrets);
        return;
      }
      const reponse = await connecterCollaborateur({
        identifiant,
        pin: saisie.pin,
        motDePasse: motDePasseRequis ? saisie.motDePasse : '',
        selHex: sel,
        codeInvite: codeValide,
        nouveauPin: premier ? saisie.nouveauPin : '',
        nouveauMotDePasse: premier ? saisie.nouveauMotDePasse : '',
        deviceLabel: libelleAppareil(),
      });
      const refusServeur = refusConnexion(reponse);
      if (refusServeur) setErreur(refusServeur);
      else connecte.current(reponse);
    } catch {
      setErreur(messagesRejoindre.connexionImpossible);
    } finally {
      setOccupe(false);
    }
  }

  function changerSaisie(cle: keyof SaisieConnexion, valeur: string) {
    // A new identifiant names another account: its salt is asked for again.
    if (cle === 'identifiant' && !codeValide) setSelHex('');
    setSaisie((avant) => ({ ...avant, [cle]: valeur }));
  }

  function ongletCode() {
    setMode('invitation');
    setDemandeId('');
    setErreur('');
  }

  function ongletConnexion() {
    setMode('connexion');
    setDemandeId('');
    setSelHex('');
    setCodeValide('');
    setErreur('');
    setPremierAcces(false);
    setAMotDePasse(true);
  }

  const soumettreCode = (evenement: FormEvent) => {
    evenement.preventDefault();
    void rejoindre(code);
  };

  return (
    <div className="talmor-rejoindre">
      <div className="talmor-card talmor-rejoindre-carte" data-testid="ecran-rejoindre-equipe">
        <div className="talmor-rejoindre-entete">
          <div className="talmor-rejoindre-logos">
            <img src="./favicon.svg" className="talmor-rejoindre-icone" width={48} height={48} alt={`Logo HDR ${configApplication.nom}`} />
            <span className="talmor-rejoindre-puce-editeur">
              <img src={logoEditeur} height={28} alt="Logo officiel TALMOR" />
            </span>
          </div>
          <h2>{titres[mode]}</h2>
          <p className="talmor-rejoindre-sous-titre">
            {configApplication.nom} · {organisation || structureNom || 'Même Wi-Fi ou partage de connexion'}
          </p>
        </div>

        <div className="talmor-rejoindre-onglets">
          <button
            type="button"
            className={mode === 'connexion' ? 'talmor-btn' : 'talmor-btn primaire'}
            data-testid="onglet-rejoindre-invite"
            aria-pressed={mode !== 'connexion'}
            onClick={ongletCode}
          >
            {afficherIcone('equipe', 16)}
            Code 6 chiffres
          </button>
          <button
            type="button"
            className={mode === 'connexion' ? 'talmor-btn primaire' : 'talmor-btn'}
            data-testid="onglet-connexion-directe"
            aria-pressed={mode === 'connexion'}
            onClick={ongletConnexion}
          >
            {afficherIcone('cadenas', 16)}
            Connexion directe
          </button>
        </div>

        {information ? (
          <div className="talmor-alert-info" data-testid="info-rejoindre">
            {information}
          </div>
        ) : null}
        {erreur ? (
          <p className="talmor-error" role="alert" data-testid="erreur-rejoindre">
            {erreur}
          </p>
        ) : null}

        {mode === 'attente' ? (
          <div className="talmor-rejoindre-attente" data-testid="bloc-attente-approbation-wifi">
            <p>
              {nom ? `${nom}, regardez` : 'Regardez'} l'écran du patron et demandez-lui de toucher <strong>Accepter</strong>.
            </p>
            <button
              type="button"
              className="talmor-btn"
              onClick={() => {
                setDemandeId('');
                setInformation('');
                setMode('invitation');
              }}
            >
              Annuler la demande
            </button>
          </div>
        ) : null}

        {mode === 'invitation' ? (
          <form className="talmor-rejoindre-formulaire" data-testid="form-rejoindre-code" onSubmit={soumettreCode} noValidate>
            <p className="talmor-rejoindre-aide">
              Connectez-vous au même Wi-Fi ou au partage de connexion du patron, puis scannez son QR Code ou tapez les 6 chiffres
              affichés sur son écran.
            </p>
            <div className="talmor-field" data-mob-col="full">
              <label htmlFor="wifi-invite-code">Code à 6 chiffres (valable 15 minutes) *</label>
              <input
                id="wifi-invite-code"
                data-testid="wifi-input-code"
                className="talmor-input talmor-rejoindre-code"
                inputMode="numeric"
                autoComplete="one-time-code"
                placeholder="000000"
                value={code}
                onChange={(e) => changerCode(e.target.value)}
              />
            </div>
            <button
              type="submit"
              className="talmor-btn primaire talmor-btn-large talmor-rejoindre-valider"
              data-testid="btn-verifier-invitation-wifi"
              disabled={occupe}
            >
              {occupe ? 'Recherche automatique du poste patron...' : 'Rejoindre mon équipe'}
            </button>
          </form>
        ) : null}

        {mode === 'connexion' ? (
          <FormulaireConnexion
            nom={nom}
            saisie={saisie}
            identifiantVerrouille={codeValide !== ''}
            aMotDePasse={aMotDePasse}
            premierAcces={premierAcces}
            occupe={occupe}
            onChanger={changerSaisie}
            onSoumettre={() => void seConnecter()}
          />
        ) : null}

        {onQuitterModeSecondaire ? (
          <div className="talmor-rejoindre-quitter">
            <button type="button" className="talmor-btn talmor-btn-large" data-testid="btn-retour-mode-maitre" onClick={onQuitterModeSecondaire}>
              Utiliser cet appareil comme poste patron indépendant
            </button>
          </div>
        ) : null}
      </div>
    </div>
  );
}

