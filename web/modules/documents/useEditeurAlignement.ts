// The alignment editor's state: the module's preferences, the mode, the target and the scope.
import { useState } from 'react';
import {
  alignerCellule,
  alignerColonne,
  changerDensite,
  enregistrerPreferencesAlignement,
  LIGNE_ENTETE,
  lirePreferencesAlignement,
  oublierLignesAlignement,
  reinitialiserAlignement,
  type AlignementCellule,
} from '../../documents';
import type { DescripteurModule, FicheModule } from '../../foundation/modules/types';
import type { CibleEditeur, Portee } from './BarreAlignement';

export function useEditeurAlignement(config: DescripteurModule) {
  const [preferences, setPreferences] = useState(() => lirePreferencesAlignement(config.id));
  const [mode, setMode] = useState(false);
  const [cible, setCible] = useState<CibleEditeur>();
  const [portee, setPortee] = useState<Portee>('cellule');

  /** Turning the mode on with nothing targeted targets the first visible record's first column. */
  const basculer = (visibles: readonly FicheModule[]) => {
    if (!mode && !cible && visibles.length > 0 && config.colonnes.length > 0) {
      setCible({ ligneId: visibles[0].id, cle: config.colonnes[0], estEntete: false, indexLigne: 1 });
      setPortee('cellule');
    }
    setMode(!mode);
  };

  const choisirCible = (ligneId: string, cle: string, estEntete: boolean, indexLigne: number) => {
    setCible({ ligneId: estEntete ? LIGNE_ENTETE : ligneId, cle, estEntete, indexLigne: estEntete ? 0 : indexLigne });
    setPortee(estEntete ? 'colonne' : 'cellule');
    setMode(true);
  };

  const appliquer = (choix: AlignementCellule) => {
    let suivantes;
    if (!cible) {
      if (!choix.pad) return;
      suivantes = changerDensite(preferences, choix.pad);
    } else if (portee === 'colonne') suivantes = alignerColonne(preferences, cible.cle, choix);
    else suivantes = alignerCellule(preferences, cible.ligneId, cible.cle, choix);
    setPreferences(enregistrerPreferencesAlignement(config.id, suivantes));
  };

  return {
    preferences,
    mode,
    cible,
    portee,
    setPortee,
    basculer,
    choisirCible,
    appliquer,
    reinitialiser: () => setPreferences(reinitialiserAlignement(config.id)),
    /** Deleted records take their cell overrides, and the editor's target, with them. */
    oublierFiches: (ids: readonly string[]) => {
      setPreferences(oublierLignesAlignement(config.id, ids));
      if (cible && ids.includes(cible.ligneId)) setCible(undefined);
    },
  };
}
