// The record sheet: one record read-only, every field of the module, and the actions
// on it. Its documents (print, preview, orientation) belong to the screen.
import { couleurStatut, SelecteurOrientation } from '../../documents';
import { permissionsDuRole } from '../../foundation/roles/droits';
import { afficherIcone } from '../../interface/icones/afficherIcone';
import type { ProprietesVueFiche } from '../types';
import { itemsFiche, statutFiche, titreFiche } from './contenuFiche';
import { partagerFicheWhatsApp } from './partagerFicheWhatsApp';

function Badge({ texte }: { texte: string }) {
  return <span className={`talmor-badge ${couleurStatut(texte)}`.trim()}>{texte}</span>;
}

export function FicheEnregistrement(props: ProprietesVueFiche) {
  const { config, devise, structure, fiche } = props;
  const droits = permissionsDuRole(props.role);
  const statut = statutFiche(config, fiche);
  const partagerWhatsApp = () => partagerFicheWhatsApp(config, structure, devise, fiche, props.afficherMessage);
  return (
    <div className="talmor-card">
      <div className="talmor-fiche-header" style={{ display: 'flex', justifyContent: 'space-between', alignItems: 'flex-start', gap: 12 }}>
        <div style={{ minWidth: 0 }}>
          <h3 style={{ margin: 0, overflowWrap: 'anywhere' }}>{titreFiche(config, fiche)}</h3>
          <div className="talmor-texte-discret" style={{ fontSize: 12.5, color: 'var(--talmor-text-muted)' }}>
            Version {fiche.version_enregistrement}
          </div>
        </div>
        {statut && <Badge texte={statut} />}
      </div>
      <div className="talmor-fiche-grid" style={{ display: 'grid', gridTemplateColumns: 'repeat(auto-fill, minmax(220px, 1fr))', gap: 12, marginTop: 12 }}>
        {itemsFiche(config, fiche, devise).map((item) => (
          <div
            key={item.cle}
            className="talmor-fiche-item"
            data-fiche-col={item.largeur}
            style={item.largeur === 'full' ? { gridColumn: '1 / -1' } : undefined}
          >
            <div style={{ fontSize: 12, fontWeight: 700, color: 'var(--talmor-text-muted)' }}>{item.libelle}</div>
            <div style={{ overflowWrap: 'anywhere', whiteSpace: 'pre-wrap' }}>
              {item.estStatut && item.valeur !== '—' ? <Badge texte={item.valeur} /> : item.valeur}
            </div>
          </div>
        ))}
      </div>
      <div className="talmor-form-actions talmor-no-print" style={{ display: 'flex', flexWrap: 'wrap', gap: 8, marginTop: 16 }}>
        {droits.peutSupprimer && (
          <button type="button" className="talmor-btn destructif" onClick={() => props.onSupprimer(fiche)}>
            {afficherIcone('corbeille', 16)} Supprimer
          </button>
        )}
        {droits.peutEcrire && (
          <button type="button" className="talmor-btn" onClick={() => props.onModifier(fiche)}>
            {afficherIcone('crayon', 16)} Modifier
          </button>
        )}
        <SelecteurOrientation valeur={props.orientationFiche} typeDocument="fiche" compact onChange={props.onChangerOrientationFiche} />
        <button type="button" className="talmor-btn" onClick={partagerWhatsApp}>
          {afficherIcone('partage', 16)} WhatsApp
        </button>
        <button type="button" className="talmor-btn" onClick={() => props.onImprimer(fiche)}>
          {afficherIcone('imprimer', 16)} Imprimer
        </button>
        <button type="button" className="talmor-btn primaire" onClick={() => props.onApercu(fiche)}>
          {afficherIcone('apercu', 16)} Aperçu & PDF A4
        </button>
      </div>
    </div>
  );
}
