// The phone list: three chosen columns, a money totals row and each row's action sheet.
import { colonnesMobiles, formaterValeurChamp, libelleEnregistrement, totauxMontants } from '../../documents';
import type { DescripteurModule, FicheModule } from '../../foundation/modules/types';
import { formaterMontant } from '../../foundation/pays/montant';
import type { EtatTri } from './tri';
import { useFenetreLignes } from './useFenetreLignes';
import { activerAuClavier, CaseSelection, CaseToutSelectionner, type ProprietesSelection } from './casesSelection';

interface Proprietes extends ProprietesSelection {
  config: DescripteurModule;
  devise: string;
  tri: EtatTri;
  onTrier: (cle: string) => void;
  onOuvrir: (fiche: FicheModule) => void;
  feuilleActionsId: string | undefined;
  onBasculerFeuille: (id: string) => void;
}

const GRAS = { fontWeight: 800 } as const;

function classeAlignement(align: 'left' | 'center' | 'right'): string | undefined {
  if (align === 'right') return 'num';
  return align === 'center' ? 'centre' : undefined;
}

export function ListeTelephone(props: Proprietes) {
  const { config, devise, tri, onTrier, onOuvrir, feuilleActionsId, onBasculerFeuille, visibles } = props;
  const colonnes = colonnesMobiles(config, 3);
  const totaux = totauxMontants(visibles, colonnes);
  const champ = (cle: string) => config.champs.find((c) => c.cle === cle) ?? { cle };
  const cochees = new Set(props.selection);
  const fenetre = useFenetreLignes(visibles.length);
  return (
    <div className="talmor-table-wrap talmor-table-wrap-mobile" data-mobile-table="1">
      <table className="talmor-table talmor-table-mobile" aria-rowcount={visibles.length + (totaux ? 2 : 1)}>
        <thead>
          <tr>
            <th className="centre talmor-col-chk">
              <CaseToutSelectionner {...props} />
            </th>
            {colonnes.map((colonne) => (
              <th
                key={colonne.cle}
                data-col-key={colonne.cle}
                className={classeAlignement(colonne.align)}
                style={{ whiteSpace: 'nowrap' }}
                tabIndex={0}
                aria-sort={tri.colonne === colonne.cle ? (tri.sens === 'asc' ? 'ascending' : 'descending') : undefined}
                onClick={() => onTrier(colonne.cle)}
                onKeyDown={activerAuClavier(() => onTrier(colonne.cle))}
              >
                {colonne.libelleCourt}
                {tri.colonne === colonne.cle && (tri.sens === 'asc' ? ' ▲' : ' ▼')}
              </th>
            ))}
            <th className="centre talmor-col-act" aria-label="Actions">
              ⋮
            </th>
          </tr>
        </thead>
        <tbody ref={fenetre.corps}>
          {fenetre.espaceAvant && <tr aria-hidden="true" className="talmor-ligne-espace" style={fenetre.espaceAvant} />}
          {visibles.slice(fenetre.debut, fenetre.fin).map((fiche, rangFenetre) => {
            const libelle = libelleEnregistrement(fiche);
            const position = fenetre.debut + rangFenetre;
            return (
              <tr key={fiche.id} data-ligne={position} aria-rowindex={position + 2}>
                <td className="centre talmor-col-chk">
                  <CaseSelection
                    fiche={fiche}
                    premiereCle={colonnes[0]?.cle}
                    coche={cochees.has(fiche.id)}
                    onBasculerSelection={props.onBasculerSelection}
                  />
                </td>
                {colonnes.map((colonne, position) => {
                  const valeur = fiche[colonne.cle];
                  if (colonne.estMontant) {
                    return (
                      <td key={colonne.cle} className="num" style={{ whiteSpace: 'nowrap' }} onClick={() => onOuvrir(fiche)}>
                        {formaterMontant(valeur ?? 0, devise)}
                      </td>
                    );
                  }
                  const texte = formaterValeurChamp(champ(colonne.cle), valeur, devise);
                  return (
                    <td
                      key={colonne.cle}
                      className={colonne.align === 'center' ? 'centre' : 'talmor-td-ref-mob'}
                      onClick={() => onOuvrir(fiche)}
                    >
                      <span className="talmor-cell-mob-txt" title={texte}>
                        {texte}
                      </span>
                      {position === 0 && fiche.est_exemple === true && (
                        <span className="talmor-ex-tag" title="Exemple pré-rempli">
                          EX
                        </span>
                      )}
                    </td>
                  );
                })}
                <td className="centre talmor-col-act">
                  <button
                    type="button"
                    className="talmor-btn talmor-row-menu-btn talmor-btn-compact"
                    aria-label={`Actions pour ${libelle}`}
                    aria-expanded={feuilleActionsId === fiche.id}
                    onClick={() => onBasculerFeuille(fiche.id)}
                  >
                    ⋮
                  </button>
                </td>
              </tr>
            );
          })}
          {fenetre.espaceApres && <tr aria-hidden="true" className="talmor-ligne-espace" style={fenetre.espaceApres} />}
          {totaux && (
            <tr className="talmor-table-total-row" style={GRAS}>
              <td />
              {colonnes.map((colonne, position) => {
                if (position === 0) return <td key={colonne.cle} style={GRAS}>{`Total (${visibles.length})`}</td>;
                if (!colonne.estMontant) return <td key={colonne.cle} />;
                return (
                  <td key={colonne.cle} className="num" style={GRAS}>
                    {formaterMontant(totaux[colonne.cle], devise)}
                  </td>
                );
              })}
              <td />
            </tr>
          )}
        </tbody>
      </table>
    </div>
  );
}
