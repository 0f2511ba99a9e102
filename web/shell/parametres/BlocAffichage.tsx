import type { ChangeEvent } from 'react';
import type { AffichageFormulaire } from '../../foundation/preferences/affichage';
import { BoutonFichier } from '../../interface/BoutonFichier';
import { afficherIcone } from '../../interface/icones/afficherIcone';
import { PointMaj } from '../cadre/PointMaj';

interface Proprietes {
  affichage: AffichageFormulaire;
  telephone: boolean;
  rappelMajVisible: boolean;
  onChangerAffichage: (affichage: AffichageFormulaire) => void;
  onReinitialiserAffichage: () => void;
  onOuvrirMisesAJour: () => void;
  onExporterSauvegarde: () => void;
  onChoisirFichierRestauration: (evenement: ChangeEvent<HTMLInputElement>) => void;
  onGenererExemples: () => void;
  onEffacerExemples: () => void;
}

export function BlocAffichage(props: Proprietes) {
  const { affichage, telephone, onChangerAffichage } = props;
  const unite = telephone ? 'dp' : 'px';
  return (
    <div id="param-affichage" className="talmor-card">
      <h3 style={{ marginTop: 0 }}>Affichage des formulaires, sauvegardes chiffrées et mises à jour</h3>
      <div className="talmor-form-grid">
        <div className="talmor-field court" data-mob-col="half">
          <label htmlFor="reg-hauteur">
            Hauteur ({affichage.hauteurChampPx} {unite})
          </label>
          <input
            id="reg-hauteur"
            data-testid="slider-hauteur-champs"
            type="range"
            min={40}
            max={56}
            step={1}
            value={affichage.hauteurChampPx}
            onChange={(e) => onChangerAffichage({ ...affichage, hauteurChampPx: Number(e.target.value) })}
          />
        </div>
        <div className="talmor-field court" data-mob-col="half">
          <label htmlFor="reg-esp">
            Écart libellé ({affichage.espacementLibellePx} {unite})
          </label>
          <input
            id="reg-esp"
            data-testid="slider-espacement-libelle"
            type="range"
            min={2}
            max={16}
            step={1}
            value={affichage.espacementLibellePx}
            onChange={(e) => onChangerAffichage({ ...affichage, espacementLibellePx: Number(e.target.value) })}
          />
        </div>
      </div>
      <div data-testid="apercu-reglages-form" style={{ background: 'var(--talmor-page)', padding: 10, borderRadius: 10, marginTop: 10 }}>
        <div style={{ fontSize: 12.5, color: 'var(--talmor-text-muted)', marginBottom: 6 }}>Aperçu immédiat (mémorisé pour votre compte)</div>
        <div className="talmor-field">
          <label htmlFor="apercu-champ-demo">Exemple de libellé</label>
          <input
            id="apercu-champ-demo"
            className="talmor-input"
            readOnly
            value={telephone ? 'Saisie 40 dp / 2 dp — compacte et confortable' : 'Saisie confortable 16 px — hauteur et espacement appliqués'}
          />
        </div>
      </div>
      <div style={{ display: 'flex', flexWrap: 'wrap', gap: 10, marginTop: 12, justifyContent: 'flex-start' }}>
        <button type="button" className="talmor-btn" data-testid="btn-reset-reglages-form" onClick={props.onReinitialiserAffichage}>
          {telephone ? 'Rétablir (40 dp / 2 dp)' : 'Rétablir les valeurs par défaut'}
        </button>
        <button type="button" className="talmor-btn" data-testid="param-ouvrir-mises-a-jour" onClick={props.onOuvrirMisesAJour}>
          {afficherIcone('rafraichir', 16)}
          Mises à jour &amp; Nouveautés
          <PointMaj visible={props.rappelMajVisible} />
        </button>
        <button type="button" className="talmor-btn primaire" data-testid="btn-exporter-sauvegarde" onClick={props.onExporterSauvegarde}>
          {afficherIcone('exporter', 16)}
          Exporter sauvegarde AES-256-GCM
        </button>
        <BoutonFichier accept="application/json,.json" testId="input-restaurer-sauvegarde" onChange={props.onChoisirFichierRestauration}>
          {afficherIcone('importer', 16)}
          Restaurer sauvegarde
        </BoutonFichier>
        <button type="button" className="talmor-btn" data-testid="btn-generer-exemples" onClick={props.onGenererExemples}>
          Générer des exemples
        </button>
        <button type="button" className="talmor-btn destructif" data-testid="btn-effacer-exemples" onClick={props.onEffacerExemples}>
          Effacer les exemples
        </button>
      </div>
    </div>
  );
}
