// One field of the module form other than a date: its label, its control by type,
// its hint and its error, with its place in the wide and the phone layouts.
import { useState, type CSSProperties } from 'react';
import { flushSync } from 'react-dom';
import type { DescripteurChamp, ValeurChamp } from '../../foundation/modules/types';
import {
  analyserSaisieNombre,
  formaterSaisieNombre,
  formaterValeurChamp,
  type LargeurMobile,
  type LibelleOptimise,
} from '../../documents';
import type { PlacementChamp } from './agencement';

export interface ProprietesChampFormulaire {
  champ: DescripteurChamp;
  /** The computed value: what the form shows. */
  valeur: ValeurChamp | undefined;
  libelle: LibelleOptimise;
  placement: PlacementChamp;
  mobCol: LargeurMobile;
  erreur?: string;
  devise: string;
  onChange: (valeur: ValeurChamp) => void;
}

const texteDe = (valeur: ValeurChamp | undefined) => (valeur === undefined || valeur === null ? '' : String(valeur));

export function ChampFormulaire({ champ, valeur, libelle, placement, mobCol, erreur, devise, onChange }: ProprietesChampFormulaire) {
  const idControle = `f-${champ.cle}`;
  const idAide = `hint-${champ.cle}`;
  const idErreur = `erreur-${champ.cle}`;
  const type = champ.type ?? 'texte';
  const commun = {
    id: idControle,
    'aria-describedby': erreur ? `${idAide} ${idErreur}` : idAide,
    'aria-invalid': erreur ? true : undefined,
  };
  const classeAuto = champ.auto ? ' talmor-input-auto' : '';

  return (
    <div
      className={champ.court ? 'talmor-field court' : 'talmor-field'}
      style={{ '--talmor-ratio': placement.pourcentage } as CSSProperties}
      data-ratio-pct={placement.pourcentage}
      data-profil-largeur={placement.profil}
      data-ligne-form={placement.ligneIndex}
      data-mob-col={mobCol}
    >
      <label htmlFor={idControle} title={libelle.tooltip}>
        {libelle.label + (champ.obligatoire ? ' *' : '')}{' '}
        <span className="talmor-help-dot" title={libelle.hint} aria-hidden="true">
          ?
        </span>
      </label>
      {type === 'select' || type === 'statut' ? (
        <select {...commun} className="talmor-select" title={libelle.hint} value={texteDe(valeur)} onChange={(e) => onChange(e.target.value)}>
          <option value="">Sélectionner...</option>
          {(champ.options ?? []).map((option) => (
            <option key={option} value={option}>
              {option}
            </option>
          ))}
        </select>
      ) : type === 'textarea' ? (
        <textarea
          {...commun}
          className="talmor-textarea"
          placeholder={libelle.placeholder}
          value={texteDe(valeur)}
          onChange={(e) => onChange(e.target.value)}
        />
      ) : type === 'calcule' ? (
        <input {...commun} className={`talmor-input talmor-input-calcule${classeAuto}`} readOnly value={formaterValeurChamp(champ, valeur, devise)} />
      ) : type === 'entier' || type === 'montant' ? (
        <SaisieNombre champ={champ} valeur={valeur} attributs={commun} classe={`talmor-input${classeAuto}`} placeholder={libelle.placeholder} onChange={onChange} />
      ) : (
        <input
          {...commun}
          type="text"
          className={`talmor-input${classeAuto}`}
          placeholder={libelle.placeholder}
          value={texteDe(valeur)}
          onChange={(e) => onChange(e.target.value)}
        />
      )}
      <span className="talmor-field-hint" id={idAide}>
        {libelle.hint}
      </span>
      {erreur && (
        <span className="talmor-error" id={idErreur}>
          {erreur}
        </span>
      )}
    </div>
  );
}

interface ProprietesSaisieNombre {
  champ: DescripteurChamp;
  valeur: ValeurChamp | undefined;
  attributs: Record<string, unknown>;
  classe: string;
  placeholder: string;
  onChange: (valeur: ValeurChamp) => void;
}

/**
 * Grouped by thousands while it rests, raw while it has the focus. What the user types
 * stays on screen as typed ("-" on its way to "-5"); the form stores the number it reads.
 */
function SaisieNombre({ champ, valeur, attributs, classe, placeholder, onChange }: ProprietesSaisieNombre) {
  const [texteTape, setTexteTape] = useState<string | null>(null);
  const type = champ.type ?? 'entier';
  const affiche = texteTape ?? formaterSaisieNombre(valeur, type, false);
  return (
    <input
      {...attributs}
      type="text"
      inputMode="numeric"
      autoComplete="off"
      className={classe}
      placeholder={placeholder}
      value={affiche}
      onFocus={(e) => {
        // The raw number replaces the grouped one at once, selected whole, so that typing
        // replaces it rather than adding to it (the change of text would drop a selection).
        const champ = e.currentTarget;
        flushSync(() => setTexteTape(formaterSaisieNombre(valeur, type, true)));
        if (champ.value !== '') champ.select();
      }}
      onBlur={() => setTexteTape(null)}
      onChange={(e) => {
        setTexteTape(e.target.value);
        const nombre = analyserSaisieNombre(e.target.value, false);
        onChange(typeof nombre === 'number' && Number.isFinite(nombre) ? nombre : '');
      }}
    />
  );
}
