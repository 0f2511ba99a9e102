// The list view: indicators, the list bar, the selection bar and the records, drawn as
// the phone list or the desktop table.
import type { ReactNode } from 'react';
import type { PreferencesAlignement } from '../../documents';
import type { DescripteurModule, FicheModule } from '../../foundation/modules/types';
import { BarreListe } from './BarreListe';
import { BarreSelection } from './BarreSelection';
import { CartesIndicateurs } from './CartesIndicateurs';
import { FeuilleActions } from './FeuilleActions';
import type { IndicateurAffiche } from './indicateurs';
import { ListeTelephone } from './ListeTelephone';
import { TableBureau, type CibleAlignement } from './TableBureau';
import type { EtatTri } from './tri';
import { afficherIcone } from '../../interface/icones/afficherIcone';

export interface ProprietesVueListe {
  config: DescripteurModule;
  devise: string;
  peutEcrire: boolean;
  peutSupprimer: boolean;
  chargement: boolean;
  /** Whether the module holds any record at all, shown or not. */
  aDesFiches: boolean;
  visibles: readonly FicheModule[];
  indicateurs: readonly IndicateurAffiche[];
  recherche: string;
  onRecherche: (texte: string) => void;
  filtreStatut: string;
  onFiltreStatut: (statut: string) => void;
  onEffacerFiltres: () => void;
  tri: EtatTri;
  onTrier: (cle: string) => void;
  selection: readonly string[];
  onBasculerSelection: (id: string) => void;
  onToutSelectionner: () => void;
  onSupprimerSelection: () => void;
  onAjouter: () => void;
  onOuvrir: (fiche: FicheModule) => void;
  onModifier: (fiche: FicheModule) => void;
  onSupprimerFiche: (fiche: FicheModule) => void;
  telephone: boolean;
  feuilleActionsId: string | undefined;
  setFeuilleActionsId: (id: string | undefined) => void;
  modeAlignement: boolean;
  preferences: PreferencesAlignement;
  cible: CibleAlignement | undefined;
  onCibler: (ligneId: string, cle: string, estEntete: boolean, indexLigne: number) => void;
  onApercuSelection: () => void;
  onImprimerSelection: () => void;
  onApercuFiche: (fiche: FicheModule) => void;
  onImprimerFiche: (fiche: FicheModule) => void;
  /** The alignment editor's bar, shown above the table while records are. */
  barreAlignement?: ReactNode;
}

function Carte({ children }: { children: ReactNode }) {
  return <div className="talmor-card talmor-empty">{children}</div>;
}

function Contenu(props: ProprietesVueListe) {
  const { config, chargement, aDesFiches, visibles, peutEcrire } = props;
  if (chargement) return <Carte>Chargement des données locales...</Carte>;
  if (visibles.length === 0 && !aDesFiches) {
    return (
      <Carte>
        <p>{`Aucun élément enregistré dans ${config.nom}.`}</p>
        {peutEcrire && (
          <button type="button" className="talmor-btn primaire" onClick={props.onAjouter}>
            {afficherIcone('ajouter')}
            {' Créer le premier élément'}
          </button>
        )}
      </Carte>
    );
  }
  if (visibles.length === 0) {
    return (
      <Carte>
        <p>Aucun résultat ne correspond à votre recherche ou à vos filtres.</p>
        <button type="button" className="talmor-btn" onClick={props.onEffacerFiltres}>
          Effacer les filtres
        </button>
      </Carte>
    );
  }
  if (props.telephone && !props.modeAlignement) {
    return (
      <ListeTelephone
        {...props}
        onBasculerFeuille={(id) => props.setFeuilleActionsId(props.feuilleActionsId === id ? undefined : id)}
      />
    );
  }
  return (
    <>
      {props.barreAlignement}
      <TableBureau {...props} />
    </>
  );
}

export function VueListe(props: ProprietesVueListe) {
  const ficheActions = props.visibles.find((fiche) => fiche.id === props.feuilleActionsId);
  return (
    <>
      <CartesIndicateurs indicateurs={props.indicateurs} />
      <BarreListe {...props} />
      <BarreSelection
        nombre={props.selection.length}
        peutSupprimer={props.peutSupprimer}
        onSupprimer={props.onSupprimerSelection}
        onApercu={props.onApercuSelection}
        onImprimer={props.onImprimerSelection}
      />
      <Contenu {...props} />
      {ficheActions && props.telephone && !props.modeAlignement && (
        <FeuilleActions
          fiche={ficheActions}
          peutEcrire={props.peutEcrire}
          peutSupprimer={props.peutSupprimer}
          fermer={() => props.setFeuilleActionsId(undefined)}
          onOuvrir={props.onOuvrir}
          onModifier={props.onModifier}
          onSupprimer={props.onSupprimerFiche}
          onApercu={props.onApercuFiche}
          onImprimer={props.onImprimerFiche}
        />
      )}
    </>
  );
}
