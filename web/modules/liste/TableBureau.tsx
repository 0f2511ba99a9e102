// The desktop table: the module's list columns, each cell aligned after the module's
// table-layout preferences, and the targets the alignment editor works on.
import type { CSSProperties } from 'react';
import {
  alignementParDefaut,
  estChampMontant,
  formaterValeurChamp,
  LIGNE_ENTETE,
  margesCelluleCss,
  resoudreAlignement,
  TIRET_VIDE,
  type AlignementCellule,
  type PreferencesAlignement,
} from '../../documents';
import type { DescripteurModule, FicheModule } from '../../foundation/modules/types';
import { formaterMontant } from '../../foundation/pays/montant';
import { colonnesListe, NOMBRE_COLONNES_LISTE } from '../../foundation/modules/fiche';
import { activerAuClavier, CaseSelection, CaseToutSelectionner, type ProprietesSelection } from './casesSelection';
import type { EtatTri } from './tri';
import { useFenetreLignes } from './useFenetreLignes';
import { afficherIcone } from '../../interface/icones/afficherIcone';

export interface CibleAlignement {
  ligneId: string;
  cle: string;
}

interface Proprietes extends ProprietesSelection {
  config: DescripteurModule;
  devise: string;
  peutEcrire: boolean;
  tri: EtatTri;
  onTrier: (cle: string) => void;
  onOuvrir: (fiche: FicheModule) => void;
  onModifier: (fiche: FicheModule) => void;
  modeAlignement: boolean;
  preferences: PreferencesAlignement;
  cible: CibleAlignement | undefined;
  /** Targets a header (row number 0) or a cell (its place in the list, from 1). */
  onCibler: (ligneId: string, cle: string, estEntete: boolean, indexLigne: number) => void;
}

function styleAlignement(alignement: Required<AlignementCellule>): CSSProperties {
  return { textAlign: alignement.h, verticalAlign: alignement.v, padding: margesCelluleCss(alignement.pad) };
}

function classeH(h: string): string {
  if (h === 'right') return 'num';
  return h === 'center' ? 'centre' : '';
}

function classes(...noms: (string | false)[]): string | undefined {
  const texte = noms.filter(Boolean).join(' ');
  return texte === '' ? undefined : texte;
}

export function TableBureau(props: Proprietes) {
  const { config, devise, peutEcrire, tri, onTrier, onOuvrir, onModifier, modeAlignement, preferences, cible, onCibler, visibles } = props;
  const cles = colonnesListe(config).slice(0, NOMBRE_COLONNES_LISTE);
  const champ = (cle: string) => config.champs.find((c) => c.cle === cle);
  const type = (cle: string) => champ(cle)?.type ?? '';
  const cochees = new Set(props.selection);
  const fenetre = useFenetreLignes(visibles.length);
  const estCible = (ligneId: string, cle: string) => cible?.ligneId === ligneId && cible.cle === cle;
  const style = { '--talmor-cell-pad': margesCelluleCss(preferences.densiteGlobale) } as CSSProperties;
  return (
    <div className="talmor-table-wrap">
      <table className={classes('talmor-table', modeAlignement && 'mode-alignement')} style={style} aria-rowcount={visibles.length + 1}>
        <thead>
          <tr>
            <th className="centre" style={{ width: 38 }}>
              <CaseToutSelectionner {...props} />
            </th>
            {cles.map((cle) => {
              const trier = () => (modeAlignement ? onCibler(LIGNE_ENTETE, cle, true, 0) : onTrier(cle));
              return (
                <th
                  key={cle}
                  data-col-key={cle}
                  className={classes(classeH(alignementParDefaut(cle, type(cle))), estCible(LIGNE_ENTETE, cle) && 'cell-align-active')}
                  style={{ ...styleAlignement(resoudreAlignement(preferences, LIGNE_ENTETE, cle, type(cle))), userSelect: 'none' }}
                  title={modeAlignement ? 'Cliquer pour aligner cette colonne' : 'Cliquer pour trier (double-clic pour aligner)'}
                  tabIndex={0}
                  aria-sort={tri.colonne === cle ? (tri.sens === 'asc' ? 'ascending' : 'descending') : undefined}
                  onClick={trier}
                  onKeyDown={activerAuClavier(trier)}
                  onDoubleClick={() => onCibler(LIGNE_ENTETE, cle, true, 0)}
                >
                  {champ(cle)?.libelle ?? cle}
                  {tri.colonne === cle && (tri.sens === 'asc' ? ' [A-Z]' : ' [Z-A]')}
                </th>
              );
            })}
            <th className="centre">Actions</th>
          </tr>
        </thead>
        <tbody ref={fenetre.corps}>
          {fenetre.espaceAvant && <tr aria-hidden="true" className="talmor-ligne-espace" style={fenetre.espaceAvant} />}
          {visibles.slice(fenetre.debut, fenetre.fin).map((fiche, rangFenetre) => {
            const position = fenetre.debut + rangFenetre;
            return (
              <tr key={fiche.id} data-ligne={position} aria-rowindex={position + 2}>
                <td className="centre">
                  <CaseSelection
                    fiche={fiche}
                    premiereCle={cles[0]}
                    coche={cochees.has(fiche.id)}
                    onBasculerSelection={props.onBasculerSelection}
                  />
                </td>
                {cles.map((cle, rang) => {
                  const alignement = resoudreAlignement(preferences, fiche.id, cle, type(cle));
                  const montant = estChampMontant(cle, type(cle));
                  const texte = montant ? formaterMontant(fiche[cle] ?? 0, devise) : formaterValeurChamp(champ(cle) ?? { cle }, fiche[cle], devise);
                  return (
                    <td
                      key={cle}
                      data-cell-key={`${fiche.id}::${cle}`}
                      data-align-h={alignement.h}
                      data-align-v={alignement.v}
                      data-align-pad={alignement.pad}
                      style={styleAlignement(alignement)}
                      className={classes(montant ? 'num' : classeH(alignement.h), estCible(fiche.id, cle) && 'cell-align-active')}
                      onClick={modeAlignement ? () => onCibler(fiche.id, cle, false, position + 1) : undefined}
                      onDoubleClick={() => onCibler(fiche.id, cle, false, position + 1)}
                    >
                      {rang === 0 && fiche.est_exemple === true && (
                        <span className="talmor-badge gris" style={{ marginRight: 6 }}>
                          EXEMPLE
                        </span>
                      )}
                      {texte === TIRET_VIDE && !montant ? '' : texte}
                    </td>
                  );
                })}
                <td className="centre">
                  <button type="button" className="talmor-btn talmor-btn-compact" onClick={() => onOuvrir(fiche)}>
                    Ouvrir
                  </button>
                  {peutEcrire && (
                    <button type="button" className="talmor-btn talmor-btn-compact" aria-label="Modifier" onClick={() => onModifier(fiche)}>
                      {afficherIcone('crayon', 16)}
                    </button>
                  )}
                </td>
              </tr>
            );
          })}
          {fenetre.espaceApres && <tr aria-hidden="true" className="talmor-ligne-espace" style={fenetre.espaceApres} />}
        </tbody>
      </table>
    </div>
  );
}
