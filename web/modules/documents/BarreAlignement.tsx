// The alignment editor's bar: the target, the scope, and the horizontal, vertical and
// margin choices, over the desktop table of the list.
import { DENSITES, LIGNE_ENTETE, resoudreAlignement, type AlignementCellule, type PreferencesAlignement } from '../../documents';
import type { DescripteurModule } from '../../foundation/modules/types';

export type Portee = 'cellule' | 'colonne';

export interface CibleEditeur {
  ligneId: string;
  cle: string;
  estEntete: boolean;
  /** 0 for the header, else the row's place in the visible list, from 1. */
  indexLigne: number;
}

interface Proprietes {
  config: DescripteurModule;
  preferences: PreferencesAlignement;
  cible: CibleEditeur | undefined;
  portee: Portee;
  onPortee: (portee: Portee) => void;
  onChoix: (choix: AlignementCellule) => void;
  onReinitialiser: () => void;
}

type Groupe = [string, [string, AlignementCellule | Portee][], boolean];

const NOMS_DENSITES = { compact: 'Compact', normal: 'Normal', confort: 'Confort' } as const;

export function texteCible(config: DescripteurModule, cible: CibleEditeur | undefined): string {
  if (!cible) return 'Cliquez sur une cellule du tableau';
  const libelle = config.champs.find((champ) => champ.cle === cible.cle)?.libelle || cible.cle;
  return cible.estEntete ? `En-tête · ${libelle}` : `Ligne ${cible.indexLigne} · ${libelle}`;
}

export function BarreAlignement({ config, preferences, cible, portee, onPortee, onChoix, onReinitialiser }: Proprietes) {
  const type = cible ? config.champs.find((champ) => champ.cle === cible.cle)?.type : undefined;
  const actuel = cible
    ? resoudreAlignement(preferences, cible.estEntete ? LIGNE_ENTETE : cible.ligneId, cible.cle, type)
    : { h: 'left', v: 'middle', pad: preferences.densiteGlobale };
  const groupes: Groupe[] = [
    ['Portée', [['Cellule', 'cellule'], ['Colonne', 'colonne']], true],
    ['Horizontal', [['Gauche', { h: 'left' }], ['Centré', { h: 'center' }], ['Droite', { h: 'right' }]], !!cible],
    ['Vertical', [['Haut', { v: 'top' }], ['Milieu', { v: 'middle' }], ['Bas', { v: 'bottom' }]], !!cible],
    ['Marges', DENSITES.map((d) => [NOMS_DENSITES[d], { pad: d }]), true],
  ];
  const estActif = (valeur: AlignementCellule | Portee) => {
    if (typeof valeur === 'string') return valeur === portee;
    const [cle, v] = Object.entries(valeur)[0] as [keyof AlignementCellule, string];
    return actuel[cle] === v;
  };
  return (
    <div className="talmor-align-bar talmor-no-print" role="toolbar" aria-label="Alignement et espacement des cellules du tableau">
      <span className="talmor-align-target">{texteCible(config, cible)}</span>
      {groupes.map(([titre, boutons, actif]) => (
        <div key={titre} className="talmor-align-group">
          <span className="talmor-align-lbl">{titre}</span>
          <div className="talmor-align-seg" role="group" aria-label={titre}>
            {boutons.map(([libelle, valeur]) => (
              <button
                key={libelle}
                type="button"
                className={`talmor-align-btn${estActif(valeur) ? ' actif' : ''}`}
                aria-pressed={estActif(valeur)}
                disabled={!actif}
                onClick={() => (typeof valeur === 'string' ? onPortee(valeur) : onChoix(valeur))}
              >
                {libelle}
              </button>
            ))}
          </div>
        </div>
      ))}
      <button type="button" className="talmor-btn talmor-btn-compact" onClick={onReinitialiser}>
        Réinitialiser
      </button>
    </div>
  );
}
