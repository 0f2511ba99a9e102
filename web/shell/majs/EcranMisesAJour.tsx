import { useRef, useState } from 'react';
import { configApplication } from '../../foundation/configuration/configApplication';
import { installerMiseAJour } from '../../foundation/maj/installation';
import { texteDe, type ManifesteMiseAJour } from '../../foundation/maj/manifeste';
import { notesDeVersion } from '../../foundation/maj/notes';
import { dateDerniereVerification } from '../../foundation/maj/rappels';
import { verifierMiseAJour } from '../../foundation/maj/verification';
import { NotesDeVersion } from './NotesDeVersion';
import { largeurBarre, libelleTaille, texteProgression, type ProgressionMaj } from './notesMaj';
import { afficherIcone } from '../../interface/icones/afficherIcone';

export interface ProprietesEcranMisesAJour {
  /** The current user's identifiant, author of an installation's journal entries. */
  utilisateur: string;
  onRappelAcquitte?: () => void;
  /** Only a role that may manage settings is offered the installation; others see the check and the notes. */
  peutInstaller?: boolean;
}

const STATUT_VERIFICATION = 'Vérification ponctuelle auprès de TALMOR en cours…';

export function EcranMisesAJour({ utilisateur, onRappelAcquitte, peutInstaller = false }: ProprietesEcranMisesAJour) {
  const [verification, setVerification] = useState(false);
  const [installation, setInstallation] = useState(false);
  const [statut, setStatut] = useState('');
  const [erreur, setErreur] = useState('');
  const [manifeste, setManifeste] = useState<ManifesteMiseAJour | null>(null);
  const [progression, setProgression] = useState<ProgressionMaj | null>(null);
  // Guard against a second press landing before the state above is drawn. They are apart because an
  // install may start during a check: it uses the manifest already held.
  const verificationEnCours = useRef(false);
  const installationEnCours = useRef(false);

  const verifier = async () => {
    if (verificationEnCours.current || installationEnCours.current) return;
    verificationEnCours.current = true;
    setVerification(true);
    setErreur('');
    setStatut(STATUT_VERIFICATION);
    try {
      const resultat = await verifierMiseAJour();
      onRappelAcquitte?.();
      if (!resultat.ok) {
        setStatut('');
        setErreur(resultat.message);
      } else if (resultat.miseAJourDisponible && resultat.manifeste) {
        setManifeste(resultat.manifeste);
        setStatut(resultat.message);
      } else {
        setManifeste(null);
        setStatut(resultat.message);
      }
    } finally {
      verificationEnCours.current = false;
      setVerification(false);
    }
  };

  const installer = async () => {
    if (!manifeste || !peutInstaller || installationEnCours.current) return;
    installationEnCours.current = true;
    setInstallation(true);
    setErreur('');
    try {
      const resultat = await installerMiseAJour({
        manifeste,
        utilisateur,
        onProgression: (pourcentage, recuMo, totalMo, etape) => setProgression({ pourcentage, recuMo, totalMo, etape }),
      });
      if (resultat.ok) setStatut(resultat.message);
      else setErreur(resultat.message);
    } catch {
      // A store failure during the pre-update copy: nothing to say beyond ending the installation.
    } finally {
      installationEnCours.current = false;
      setInstallation(false);
    }
  };

  const notes = notesDeVersion();
  const derniere = dateDerniereVerification();
  const version = texteDe(manifeste?.latest_version);

  return (
    <div data-testid="ecran-mises-a-jour" style={{ display: 'flex', flexDirection: 'column', gap: 14 }}>
      <section className="talmor-card">
        <div style={{ display: 'flex', flexWrap: 'wrap', justifyContent: 'space-between', alignItems: 'center', gap: 10 }}>
          <div>
            <h2 style={{ margin: 0 }}>Mises à jour &amp; Nouveautés</h2>
            <div style={{ fontSize: 13.5, color: 'var(--talmor-text-muted)' }}>
              Version installée : <strong data-testid="maj-version-actuelle">{configApplication.version}</strong>
              {derniere ? ` · Dernière vérification : ${derniere}` : ' · 100 % hors ligne par défaut'}
            </div>
          </div>
          <button
            type="button"
            className="talmor-btn primaire"
            data-testid="btn-verifier-mises-a-jour"
            disabled={verification || installation}
            onClick={() => void verifier()}
          >
            {afficherIcone('rafraichir', 16)}
            {verification ? 'Vérification…' : 'Vérifier les mises à jour'}
          </button>
        </div>
        <div
          data-testid="garantie-maj-sans-perte"
          style={{
            marginTop: 12,
            padding: '10px 12px',
            borderRadius: 10,
            background: 'rgba(21, 128, 61, 0.08)',
            border: '1px solid rgba(21, 128, 61, 0.3)',
            fontSize: 13.5,
            fontWeight: 600,
          }}
        >
          {notes.garantie} Aucune connexion Internet automatique n'est jamais lancée sans votre accord.
        </div>
        {statut !== '' && (
          <div className="talmor-alert-info" role="status" data-testid="statut-verification-maj" style={{ marginTop: 12 }}>
            {statut}
          </div>
        )}
        {erreur !== '' && (
          <div
            role="alert"
            data-testid="erreur-maj"
            style={{ marginTop: 12, padding: '10px 12px', borderRadius: 10, border: '1px solid var(--talmor-status-red)', display: 'flex', flexWrap: 'wrap', gap: 10, alignItems: 'center', justifyContent: 'space-between' }}
          >
            <span className="talmor-error">{erreur}</span>
            <button
              type="button"
              className="talmor-btn"
              data-testid="btn-reessayer-maj"
              disabled={verification || installation}
              onClick={() => void (manifeste && peutInstaller ? installer() : verifier())}
            >
              Réessayer
            </button>
          </div>
        )}
        {manifeste && (
          <div className="talmor-card" data-testid="carte-maj-disponible" style={{ marginTop: 12, border: '1px solid var(--talmor-gold)' }}>
            <div style={{ fontWeight: 700, fontSize: 15.5 }}>Nouvelle version {version} prête à installer</div>
            <div style={{ fontSize: 12.5, color: 'var(--talmor-text-muted)', overflowWrap: 'anywhere' }}>
              Empreinte vérifiée : <code>{texteDe(manifeste.sha256_binaire).slice(0, 16)}…</code>
              {libelleTaille(manifeste.size_bytes)}
            </div>
            {peutInstaller ? (
              <button
                type="button"
                className="talmor-btn primaire"
                data-testid="btn-installer-maj"
                style={{ marginTop: 10 }}
                disabled={installation}
                onClick={() => void installer()}
              >
                {afficherIcone('exporter', 16)}
                {installation ? 'Téléchargement sécurisé…' : `Télécharger et installer v${version}`}
              </button>
            ) : (
              <p data-testid="maj-reservee-proprietaire" style={{ margin: '8px 0 0', fontSize: 13.5 }}>
                Seul le propriétaire de l'application peut installer cette mise à jour.
              </p>
            )}
            {progression && <BarreProgression progression={progression} />}
          </div>
        )}
      </section>
      <NotesDeVersion notes={notes} />
    </div>
  );
}

function BarreProgression({ progression }: { progression: ProgressionMaj }) {
  return (
    <div data-testid="barre-progression-maj" style={{ marginTop: 10 }}>
      <div style={{ display: 'flex', justifyContent: 'space-between', gap: 8, fontSize: 13 }}>
        <span>{progression.etape}</span>
        <span>{texteProgression(progression)}</span>
      </div>
      <div
        role="progressbar"
        aria-label="Progression de la mise à jour"
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={progression.pourcentage}
        style={{ height: 8, borderRadius: 999, background: 'var(--talmor-border)', overflow: 'hidden', marginTop: 4 }}
      >
        <div
          style={{
            height: '100%',
            width: `${largeurBarre(progression.pourcentage)}%`,
            background: 'var(--talmor-accent)',
            transition: 'width 0.18s',
          }}
        />
      </div>
    </div>
  );
}
