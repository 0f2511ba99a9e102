import type { ChangeEvent } from 'react';
import type { Orientation, TypeDocument } from '../../documents/modele/types';
import type { PreferencesOrientation } from '../../documents/page/preferencesOrientation';
import type { AffichageFormulaire } from '../../foundation/preferences/affichage';
import type { Structure } from '../../foundation/store/types';
import { BlocAffichage } from './BlocAffichage';
import { BlocIdentite } from './BlocIdentite';
import { BlocOrientation } from './BlocOrientation';
import { BlocVisuels } from './BlocVisuels';
import type { CleDrapeauVisuel, CleVisuel } from './visuel';
import type { RubriqueParametres } from '../etat/etatParametres';

export interface ProprietesEcranParametres {
  structure: Structure;
  rubrique: RubriqueParametres;
  message: string;
  orientations: PreferencesOrientation;
  affichage: AffichageFormulaire;
  telephone: boolean;
  rappelMajVisible: boolean;
  onRubrique: (rubrique: RubriqueParametres) => void;
  onFermerMessage: () => void;
  onEditerStructure: (structure: Structure) => void;
  onEnregistrerStructure: () => void;
  onImporterVisuel: (image: CleVisuel, drapeau: CleDrapeauVisuel, evenement: ChangeEvent<HTMLInputElement>) => void;
  onDrapeauVisuel: (drapeau: CleDrapeauVisuel, valeur: boolean) => void;
  onRetourManuscrit: () => void;
  onChangerOrientation: (type: TypeDocument, orientation: Orientation) => void;
  onReinitialiserOrientations: () => void;
  onChangerAffichage: (affichage: AffichageFormulaire) => void;
  onReinitialiserAffichage: () => void;
  onOuvrirMisesAJour: () => void;
  onExporterSauvegarde: () => void;
  onChoisirFichierRestauration: (evenement: ChangeEvent<HTMLInputElement>) => void;
  onGenererExemples: () => void;
  onEffacerExemples: () => void;
}

const ONGLETS: readonly [Exclude<RubriqueParametres, 'tous'>, string][] = [
  ['identite', 'Identité'],
  ['visuels', 'Visuels A4'],
  ['orientation', 'Orientation'],
  ['affichage', 'Affichage'],
];

export function EcranParametres(props: ProprietesEcranParametres) {
  const { rubrique, message, structure } = props;
  const montre = (cle: RubriqueParametres) => rubrique === 'tous' || rubrique === cle;
  return (
    <section data-testid="ecran-parametres" style={{ display: 'flex', flexDirection: 'column', gap: 16 }}>
      <div
        className="talmor-param-tabs"
        role="tablist"
        aria-label="Rubriques des paramètres"
        // On phones the tabs stay on one line and scroll sideways.
        style={props.telephone ? { flexWrap: 'nowrap', overflowX: 'auto' } : undefined}
      >
        {ONGLETS.map(([cle, texte]) => (
          <button
            key={cle}
            type="button"
            role="tab"
            aria-selected={rubrique === cle}
            className={`talmor-param-tab talmor-btn-compact${rubrique === cle ? ' actif' : ''}`}
            data-testid={`param-tab-${cle}`}
            style={{ flex: '0 0 auto', whiteSpace: 'nowrap' }}
            onClick={() => props.onRubrique(cle)}
          >
            {texte}
          </button>
        ))}
        {rubrique !== 'tous' && (
          <button
            type="button"
            className="talmor-param-tab talmor-btn-compact"
            data-testid="param-tab-tous"
            style={{ flex: '0 0 auto', whiteSpace: 'nowrap' }}
            onClick={() => props.onRubrique('tous')}
          >
            Tout afficher
          </button>
        )}
      </div>
      {message !== '' && (
        <div className="talmor-card talmor-alert-info" data-testid="message-parametres" role="status" style={{ display: 'flex', gap: 10, alignItems: 'center', justifyContent: 'space-between', flexWrap: 'wrap' }}>
          <span style={{ overflowWrap: 'anywhere' }}>{message}</span>
          <button type="button" className="talmor-btn talmor-btn-compact" onClick={props.onFermerMessage}>
            Fermer
          </button>
        </div>
      )}
      {montre('identite') && <BlocIdentite structure={structure} onEditer={props.onEditerStructure} onEnregistrer={props.onEnregistrerStructure} />}
      {montre('visuels') && (
        <BlocVisuels structure={structure} onImporter={props.onImporterVisuel} onDrapeau={props.onDrapeauVisuel} onRetourManuscrit={props.onRetourManuscrit} />
      )}
      {montre('orientation') && (
        <BlocOrientation orientations={props.orientations} onChanger={props.onChangerOrientation} onReinitialiser={props.onReinitialiserOrientations} />
      )}
      {montre('affichage') && (
        <BlocAffichage
          affichage={props.affichage}
          telephone={props.telephone}
          rappelMajVisible={props.rappelMajVisible}
          onChangerAffichage={props.onChangerAffichage}
          onReinitialiserAffichage={props.onReinitialiserAffichage}
          onOuvrirMisesAJour={props.onOuvrirMisesAJour}
          onExporterSauvegarde={props.onExporterSauvegarde}
          onChoisirFichierRestauration={props.onChoisirFichierRestauration}
          onGenererExemples={props.onGenererExemples}
          onEffacerExemples={props.onEffacerExemples}
        />
      )}
    </section>
  );
}
