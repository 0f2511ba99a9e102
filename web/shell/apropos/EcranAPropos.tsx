// Which application and version this is, what it is for, how to reach the
// publisher, and the publisher's signed and stamped block.
import type { CSSProperties } from 'react';
import { configApplication, hoteSiteEditeur } from '../../foundation/configuration/configApplication';
import {
  cachetEditeur,
  logoEditeur,
  nomEditeur,
  nomResponsableEditeur,
  signatureResponsableEditeur,
  sloganEditeur,
  telephoneSupport,
  titreResponsableEditeur,
} from '../../foundation/configuration/editeur';
import { afficherIcone } from '../../interface/icones/afficherIcone';

export interface ProprietesAPropos {
  /** Given on the owner's computer only. */
  onOuvrirMisesAJour?: () => void;
}

/** The publisher's portal, shown as text. */
export const portailEditeur = `https://${hoteSiteEditeur}`;

const BLEU = '#1D3F91';

const STYLE_ICONE: CSSProperties = {
  borderRadius: 14,
  border: '1.5px solid rgba(232,168,8,.6)',
  boxShadow: '0 6px 16px rgba(11,27,66,.2)',
};

const STYLE_PILULE_LOGO: CSSProperties = {
  background: '#FFFFFF',
  padding: '6px 12px',
  borderRadius: 10,
  border: '1px solid var(--talmor-border)',
};

const STYLE_BLOC_EDITEUR: CSSProperties = {
  background: '#FFFFFF',
  color: '#111318',
  border: '1px solid #CBD5E1',
  borderRadius: 12,
  padding: 18,
  maxWidth: 460,
};

const STYLE_FILET: CSSProperties = {
  height: 1.5,
  width: '80%',
  margin: '6px auto',
  background: `linear-gradient(90deg, transparent, ${BLEU} 20%, #E8A808 50%, ${BLEU} 80%, transparent)`,
};

export function EcranAPropos({ onOuvrirMisesAJour }: ProprietesAPropos) {
  const { nom, version, finalite } = configApplication;
  return (
    <section className="talmor-card" data-testid="ecran-apropos">
      <div style={{ display: 'flex', flexWrap: 'wrap', justifyContent: 'space-between', alignItems: 'center', gap: 14, marginBottom: 14 }}>
        <div style={{ display: 'flex', flexWrap: 'wrap', alignItems: 'center', gap: 14 }}>
          <img src="./favicon.svg" alt={`Logo HDR ${nom}`} width={58} height={58} style={STYLE_ICONE} />
          <span style={STYLE_PILULE_LOGO}>
            <img src={logoEditeur} alt="Logo officiel TALMOR" style={{ height: 40, width: 'auto', display: 'block' }} />
          </span>
          <div>
            <h2 style={{ margin: 0 }}>{`À propos — ${nom}`}</h2>
            <div style={{ color: 'var(--talmor-text-muted)', fontSize: 13.5 }}>{`Version publique ${version}`}</div>
          </div>
        </div>
        {onOuvrirMisesAJour ? (
          <button type="button" className="talmor-btn primaire" data-testid="btn-apropos-mises-a-jour" onClick={onOuvrirMisesAJour}>
            {afficherIcone('rafraichir', 16)}
            Mises à jour &amp; Nouveautés
          </button>
        ) : null}
      </div>

      <p>{finalite}</p>
      <p>
        <strong>Version publique :</strong> {version}
        <br />
        <strong>Assistance officielle TALMOR (WhatsApp) :</strong> {telephoneSupport}
        <br />
        <strong>Portail officiel :</strong> {portailEditeur}
      </p>
      <hr style={{ border: 0, borderTop: '1px solid var(--talmor-border)', margin: '16px 0' }} />

      {/* The publisher's block stays light in both themes, like a printed letterhead. */}
      <div data-testid="bloc-editeur" style={STYLE_BLOC_EDITEUR}>
        <div style={{ fontSize: 12, fontWeight: 800, color: BLEU, letterSpacing: '0.06em', textTransform: 'uppercase' }}>
          Éditeur officiel
        </div>
        <div style={{ fontStyle: 'italic', color: '#475569', fontSize: 13.5, margin: '4px 0 12px' }}>{sloganEditeur}</div>
        <div style={{ textAlign: 'center' }}>
          <div style={{ fontSize: 11, fontWeight: 800, color: BLEU, letterSpacing: '0.08em' }}>{`POUR ${nomEditeur}`}</div>
          <div style={{ fontSize: 15, fontWeight: 900, margin: '2px 0 8px' }}>{titreResponsableEditeur}</div>
          <div style={{ display: 'flex', justifyContent: 'center', alignItems: 'center', gap: 14, minHeight: 96 }}>
            <img
              src={signatureResponsableEditeur}
              alt="Signature officielle du Manager TALMOR"
              style={{ height: 82, maxWidth: 148, objectFit: 'contain' }}
            />
            <img src={cachetEditeur} alt="Cachet circulaire officiel TALMOR" style={{ width: 98, height: 98, objectFit: 'contain' }} />
          </div>
          <div style={STYLE_FILET} />
          <div style={{ fontSize: 15, fontWeight: 900, color: BLEU }}>{nomResponsableEditeur}</div>
        </div>
      </div>
    </section>
  );
}
