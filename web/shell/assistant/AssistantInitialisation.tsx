// First start of the owner's computer: the owner's identifiant and PIN, the
// country, then the organisation's signature details.
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { configApplication } from '../../foundation/configuration/configApplication';
import { texteErreur } from '../../foundation/hote/hote';
import { libelleOptionPays, paysDisponibles } from '../../foundation/pays/pays';
import type { Structure } from '../../foundation/store/types';
import { afficherIcone } from '../../interface/icones/afficherIcone';
import { filtrerPin } from '../verrou/pin';
import { construireStructure, valeursInitialesAssistant, verifierAssistant, type ValeursAssistant } from './assistant';
import { effacerBrouillon, enregistrerBrouillon, restaurerBrouillon, texteBrouillon } from './brouillon';
import { ChampAgence } from './ChampAgence';

// The second step's fields and their layout hints, as the module forms carry them.
const CHAMPS_ETAPE_2 = [
  { cle: 'nomOrganisme', id: 'init-org', libelle: 'Nom de votre structure', ratio: 65, profil: 'etendu', ligne: 0 },
  { cle: 'villeSignature', id: 'init-ville', libelle: 'Ville de signature', ratio: 35, profil: 'modere', ligne: 0, court: true },
  { cle: 'signataireNom', id: 'init-sign', libelle: 'Nom complet du signataire', ratio: 60, profil: 'etendu', ligne: 1 },
  { cle: 'signataireFonction', id: 'init-fonc', libelle: 'Fonction du signataire', ratio: 40, profil: 'genereux', ligne: 1, court: true },
] as const;

export interface ProprietesAssistant {
  onTerminer: (identifiant: string, pin: string, structure: Structure) => Promise<void>;
  onRejoindreEquipe?: () => void;
}

export function AssistantInitialisation({ onTerminer, onRejoindreEquipe }: ProprietesAssistant) {
  const [valeurs, setValeurs] = useState<ValeursAssistant>(() => restaurerBrouillon({ ...valeursInitialesAssistant }));
  const [erreur, setErreur] = useState('');
  const [creation, setCreation] = useState(false);
  // The PIN hash takes a moment: a second press meanwhile must not make a second owner.
  const creationEnCours = useRef(false);
  const { etape, identifiant, pin, paysCode } = valeurs;

  // The draft leaves the PIN out, so typing it writes nothing.
  const brouillon = texteBrouillon(valeurs);
  useEffect(() => enregistrerBrouillon(brouillon), [brouillon]);

  const changer = (cle: keyof ValeursAssistant) => (valeur: string) => setValeurs((avant) => ({ ...avant, [cle]: valeur }));
  const allerEtape = (suivante: 1 | 2) => setValeurs((avant) => ({ ...avant, etape: suivante }));

  async function soumettre(evenement: FormEvent) {
    evenement.preventDefault();
    if (creationEnCours.current) return;
    const refus = verifierAssistant(identifiant, pin);
    if (refus) {
      setErreur(refus);
      return;
    }
    setErreur('');
    creationEnCours.current = true;
    setCreation(true);
    try {
      await onTerminer(identifiant.trim(), pin, construireStructure(valeurs));
      effacerBrouillon();
    } catch (echec) {
      setErreur(texteErreur(echec) || "Le compte n'a pas pu être créé : réessayez.");
    } finally {
      creationEnCours.current = false;
      setCreation(false);
    }
  }

  return (
    <div className="talmor-assistant">
      <form className="talmor-card" onSubmit={soumettre} noValidate data-testid="assistant-initialisation">
        <h2 className="talmor-assistant-titre">{configApplication.nom}</h2>
        <p className="talmor-assistant-sous-titre">Initialisation de l'appareil maître</p>

        {etape === 1 ? (
          <div className="talmor-form-grid">
            <div className="talmor-field">
              <label htmlFor="init-id">Identifiant du Propriétaire *</label>
              <input
                id="init-id"
                className="talmor-input"
                data-testid="champ-identifiant"
                autoComplete="username"
                value={identifiant}
                onChange={(e) => changer('identifiant')(e.target.value)}
              />
            </div>
            <div className="talmor-field">
              <label htmlFor="init-pin">Code PIN personnel (6 chiffres) *</label>
              <input
                id="init-pin"
                className="talmor-input talmor-pin-input"
                data-testid="champ-pin"
                type="password"
                inputMode="numeric"
                pattern="[0-9]*"
                autoComplete="new-password"
                maxLength={6}
                value={pin}
                onChange={(e) => changer('pin')(filtrerPin(e.target.value))}
              />
            </div>
            <div className="talmor-field">
              <label htmlFor="init-pays">Pays et devise (CFA / RDC hors ligne) *</label>
              <select
                id="init-pays"
                className="talmor-select"
                data-testid="champ-pays"
                value={paysCode}
                onChange={(e) => changer('paysCode')(e.target.value)}
              >
                {paysDisponibles.map((pays) => (
                  <option key={pays.code} value={pays.code}>
                    {libelleOptionPays(pays)}
                  </option>
                ))}
              </select>
            </div>
          </div>
        ) : (
          <div className="talmor-form-grid" data-agencement-adaptatif="1">
            {CHAMPS_ETAPE_2.map((champ) => (
              <ChampAgence key={champ.id} {...champ} valeur={valeurs[champ.cle]} onChange={changer(champ.cle)} />
            ))}
          </div>
        )}

        {erreur ? (
          <p className="talmor-error" role="alert">
            {erreur}
          </p>
        ) : null}

        <div className="talmor-form-actions">
          {etape === 2 ? (
            <button type="button" className="talmor-btn" onClick={() => allerEtape(1)}>
              Précédent
            </button>
          ) : (
            <button type="button" className="talmor-btn" onClick={() => allerEtape(2)}>
              Configurer ma structure
            </button>
          )}
          <button
            type="submit"
            className="talmor-btn primaire"
            data-testid="bouton-creer-proprietaire"
            disabled={creation}
            aria-busy={creation}
          >
            {creation ? 'Création du compte en cours…' : 'Créer le compte et démarrer'}
          </button>
        </div>

        {onRejoindreEquipe ? (
          <div className="talmor-assistant-rejoindre">
            <button
              type="button"
              className="talmor-btn talmor-btn-large"
              data-testid="btn-rejoindre-equipe-accueil"
              onClick={onRejoindreEquipe}
            >
              {afficherIcone('equipe', 16)}
              Rejoindre mon équipe (Wi-Fi local)
            </button>
          </div>
        ) : null}
      </form>
    </div>
  );
}
