// The dashboard: the organisation and the session, sample records on an empty
// installation, the synthesis report, and one button per business module.
import { useRef, useState } from 'react';
import { genererExemples } from '../../foundation/exemples/exemples';
import { texteErreur } from '../../foundation/hote/hote';
import { acquitterAccueilApresMaj } from '../../foundation/maj/rappels';
import { modulesMetier } from '../../foundation/modules/catalogue';
import { nomCourtModule } from '../../foundation/modules/fiche';
import { paysParCode } from '../../foundation/pays/pays';
import { permissionsDuRole } from '../../foundation/roles/droits';
import type { Compte } from '../../foundation/secrets/compte';
import type { Structure } from '../../foundation/store/types';
import { afficherIcone } from '../../interface/icones/afficherIcone';
import { libelleRole } from './libelleRole';
import { totalFiches, type ComptesParModule } from '../services/comptage/compterFiches';

export interface ProprietesTableauDeBord {
  structure: Structure;
  utilisateur: Compte;
  modeCollaborateur: boolean;
  enLigne: boolean;
  comptesParModule: ComptesParModule;
  versionAccueil: string | null;
  /** The device's short identifier; "Local" is shown without one. */
  identifiantAppareil: string | null;
  /** The post-update card was acknowledged: the root forgets `versionAccueil`. */
  onVersionAcquittee: () => void;
  /** Samples were added: the root recounts the records. */
  onExemplesCharges: () => Promise<void> | void;
  ouvrirModule: (moduleId: string) => void;
  /** The updates screen and the help guide; each button shows once its screen is there. */
  onOuvrirMisesAJour?: () => void;
  onOuvrirGuide?: () => void;
  /** Opens the synthesis report; the button shows once the shell documents provide it. */
  onOuvrirSynthese?: () => void;
}

export function TableauDeBord(props: ProprietesTableauDeBord) {
  const { structure, utilisateur, modeCollaborateur, enLigne, comptesParModule, versionAccueil } = props;
  const [chargement, setChargement] = useState(false);
  const [erreur, setErreur] = useState('');
  const chargementEnCours = useRef(false);
  const total = totalFiches(comptesParModule);
  const pays = paysParCode(structure.paysCode);
  const role = libelleRole(utilisateur.role);
  const exemplesProposes = total === 0 && !modeCollaborateur && permissionsDuRole(utilisateur.role).peutEcrire;

  const acquitter = () => {
    acquitterAccueilApresMaj();
    props.onVersionAcquittee();
  };

  async function chargerExemples() {
    if (chargementEnCours.current) return;
    chargementEnCours.current = true;
    setChargement(true);
    setErreur('');
    try {
      await genererExemples(utilisateur.identifiant);
      await props.onExemplesCharges();
    } catch (echec) {
      setErreur(`Les exemples n'ont pas pu être chargés : ${texteErreur(echec)}`);
    } finally {
      chargementEnCours.current = false;
      setChargement(false);
    }
  }

  return (
    <section data-testid="accueil" className="talmor-accueil">
      {versionAccueil ? (
        <div className="talmor-card talmor-carte-version" data-testid="carte-version-installee">
          <strong>{`Version ${versionAccueil} installée`}</strong>
          <p className="talmor-texte-discret">Vos données sont intactes. L'application fonctionne 100 % hors ligne.</p>
          <div className="talmor-form-actions">
            {props.onOuvrirMisesAJour ? (
              <button
                type="button"
                className="talmor-btn primaire"
                onClick={() => {
                  acquitter();
                  props.onOuvrirMisesAJour?.();
                }}
              >
                Lire le journal des mises à jour
              </button>
            ) : null}
            <button type="button" className="talmor-btn" onClick={acquitter}>
              Fermer
            </button>
          </div>
        </div>
      ) : null}

      <div className="talmor-accueil-titre">
        <div>
          <h2>{`Tableau de bord — ${structure.nomOrganisme}`}</h2>
          <p className="talmor-hide-phone talmor-accueil-session">
            {`${pays.nom} · ${structure.devise} · Session : `}
            <strong>{utilisateur.nom_complet}</strong>
            {` (${role})`}
          </p>
          <div className="talmor-session-chips talmor-phone-only">
            <span className="talmor-chip">{`${pays.nom} · ${structure.devise}`}</span>
            <span className="talmor-chip">{`${utilisateur.nom_complet} (${role})`}</span>
          </div>
        </div>
        <div className="talmor-accueil-actions">
          {exemplesProposes ? (
            <button
              type="button"
              className="talmor-btn primaire"
              data-testid="charger-exemples-accueil"
              disabled={chargement}
              aria-busy={chargement}
              onClick={() => void chargerExemples()}
            >
              {chargement ? 'Chargement des exemples…' : 'Charger des exemples (5 modules)'}
            </button>
          ) : null}
          {props.onOuvrirSynthese ? (
            <button type="button" className="talmor-btn" data-testid="btn-pdf-synthese-accueil" onClick={props.onOuvrirSynthese}>
              {afficherIcone('imprimer', 16)}
              Rapport PDF / Imprimer la synthèse
            </button>
          ) : null}
          {props.onOuvrirGuide ? (
            <button type="button" className="talmor-btn" onClick={props.onOuvrirGuide}>
              {afficherIcone('aide', 16)}
              Guide interactif
            </button>
          ) : null}
        </div>
      </div>

      {erreur ? (
        <p className="talmor-error" role="alert">
          {erreur}
        </p>
      ) : null}

      <div className="talmor-kpi-grid">
        <div className="talmor-card">
          <div className="talmor-kpi-label">Total enregistrements</div>
          <div className="talmor-kpi-value" data-testid="kpi-total-fiches">
            {total}
          </div>
        </div>
        <div className="talmor-card">
          <div className="talmor-kpi-label">Modules intégrés</div>
          <div className="talmor-kpi-value">{modulesMetier.length}</div>
        </div>
        <div className="talmor-card">
          <div className="talmor-kpi-label">{modeCollaborateur ? 'Mode collaborateur' : 'ID court appareil'}</div>
          <div className="talmor-kpi-value" style={{ fontSize: 15 }}>
            {modeCollaborateur ? (enLigne ? 'Wi-Fi synchronisé' : 'Hors ligne') : (props.identifiantAppareil ?? 'Local')}
          </div>
        </div>
      </div>

      <h3>Accès rapide aux cinq modules</h3>
      <div className="talmor-kpi-grid talmor-quick-modules">
        {modulesMetier.map((module) => (
          <button
            key={module.id}
            type="button"
            className="talmor-btn talmor-quick-mod-btn"
            data-testid={`acces-${module.id}`}
            onClick={() => props.ouvrirModule(module.id)}
          >
            <span className="talmor-quick-mod-nom">
              {afficherIcone(module.icone, 18)}
              <span className="talmor-hide-phone">{module.nom}</span>
              <span className="talmor-phone-only">{nomCourtModule(module)}</span>
            </span>
            <span className="talmor-badge gris">{comptesParModule[module.id] ?? 0}</span>
          </button>
        ))}
      </div>
    </section>
  );
}
