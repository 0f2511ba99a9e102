// A date typed as "JJ/MM/AAAA" through a mask, or picked in a small calendar or the
// system's own picker. It only ever reports French date texts; the form checks again on save.
import { useCallback, useRef, useState, type CSSProperties } from 'react';
import { analyserDate, convertirDateIso, dateDuJour, segmentDate } from '../../../foundation/dates/dates';
import { optimiserLibelle } from '../../../documents';
import { afficherIcone } from '../../../interface/icones/afficherIcone';
import type { LargeurMobile } from '../../../documents';
import { isoPourSelecteur, lirePartiesDate, texteJourChoisi } from './calendrier';
import { CalendrierPopover } from './CalendrierPopover';
import { messageSortieDate, saisirDate } from './saisieDate';

export interface ProprietesChampDate {
  id: string;
  libelle: string;
  libelleOptimise?: string;
  valeur: string;
  obligatoire: boolean;
  erreurExterne?: string;
  ratioPct?: number;
  profilLargeur?: string;
  ligneIndex?: number;
  mobCol?: LargeurMobile;
  onChange: (texte: string) => void;
}

// Two touch ends closer than this make a double tap.
const delaiDoubleTapMs = 320;

const styleSelecteurCache: CSSProperties = {
  position: 'absolute',
  left: 0,
  bottom: 0,
  width: 1,
  height: 1,
  opacity: 0,
  pointerEvents: 'none',
  border: 0,
  padding: 0,
};

export function ChampDate(props: ProprietesChampDate) {
  const { id, libelle, valeur, obligatoire, onChange } = props;
  const [message, setMessage] = useState<string | undefined>();
  const [ouvert, setOuvert] = useState(false);
  const [vue, setVue] = useState(() => lirePartiesDate(valeur));
  const dernierToucher = useRef(0);
  const racine = useRef<HTMLDivElement>(null);
  const selecteur = useRef<HTMLInputElement>(null);

  const libelleMoteur = optimiserLibelle({ cle: id, libelle, type: 'date', obligatoire });
  const ratio = props.ratioPct ?? 25;
  const messageAffiche = message ?? props.erreurExterne;
  const idErreur = `erreur-date-${id}`;

  // Closing from inside the popover gives the focus back to the calendar button, not to the page.
  const fermer = useCallback(() => {
    const popover = racine.current?.querySelector('.talmor-cal-popover');
    if (popover?.contains(document.activeElement)) racine.current?.querySelector<HTMLElement>('.talmor-date-cal-btn')?.focus();
    setOuvert(false);
  }, []);

  const choisir = (texte: string, messageChoix: string | undefined) => {
    setMessage(messageChoix);
    onChange(texte);
    fermer();
  };

  const selectionnerPartie = (champ: HTMLInputElement) => {
    const [debut, fin] = segmentDate(champ.selectionStart ?? 0);
    champ.setSelectionRange(debut, fin);
  };

  const basculer = () => {
    if (ouvert) {
      fermer();
      return;
    }
    const iso = isoPourSelecteur(valeur);
    if (iso && selecteur.current) selecteur.current.value = iso;
    setVue(lirePartiesDate(valeur));
    setOuvert(true);
  };

  const choisirJour = (jour: number) => {
    const texte = texteJourChoisi(jour, vue.mois, vue.annee);
    const resultat = analyserDate(texte);
    if (selecteur.current && resultat.iso) selecteur.current.value = resultat.iso;
    choisir(texte, resultat.erreur);
  };

  const ouvrirSelecteurSysteme = () => {
    const champ = selecteur.current;
    if (!champ) return;
    try {
      if (typeof champ.showPicker === 'function') champ.showPicker();
      else champ.click();
    } catch {
      champ.click();
    }
  };

  const surSelecteurSysteme = (iso: string) => {
    if (!iso) return;
    const texte = convertirDateIso(iso);
    choisir(texte, analyserDate(texte).erreur);
  };

  return (
    <div
      ref={racine}
      className="talmor-field court"
      style={{ '--talmor-ratio': ratio, position: 'relative' } as CSSProperties}
      data-ratio-pct={ratio}
      data-profil-largeur={props.profilLargeur ?? 'modere'}
      data-ligne-form={props.ligneIndex ?? 0}
      data-mob-col={props.mobCol ?? 'full'}
    >
      <label htmlFor={id} title={libelleMoteur.tooltip}>
        {(props.libelleOptimise ?? libelleMoteur.label) + (obligatoire ? ' *' : '')}
      </label>
      <div className="talmor-date-box">
        <input
          id={id}
          data-testid={`champ-${id}`}
          data-date-fr="1"
          className="talmor-input"
          type="text"
          inputMode="numeric"
          maxLength={10}
          autoComplete="off"
          placeholder="JJ/MM/AAAA"
          aria-invalid={messageAffiche ? true : undefined}
          aria-describedby={messageAffiche ? idErreur : undefined}
          value={valeur}
          onChange={(e) => {
            const saisie = saisirDate(e.target.value, obligatoire);
            onChange(saisie.texte);
            setMessage(saisie.message);
          }}
          onBlur={() => setMessage(messageSortieDate(valeur, obligatoire))}
          onDoubleClick={(e) => selectionnerPartie(e.currentTarget)}
          onTouchEnd={(e) => {
            const champ = e.currentTarget;
            const maintenant = Date.now();
            // Selected on the next turn, once the browser has placed its own caret.
            if (maintenant - dernierToucher.current < delaiDoubleTapMs) setTimeout(() => selectionnerPartie(champ), 0);
            dernierToucher.current = maintenant;
          }}
        />
        <button
          type="button"
          className="talmor-date-cal-btn"
          data-testid={`calendrier-${id}`}
          title="Choisir dans le calendrier (sélection directe année / décennie)"
          aria-label={`Ouvrir le calendrier pour ${libelle}`}
          aria-expanded={ouvert}
          onClick={basculer}
        >
          {afficherIcone('calendrier', 18)}
        </button>
        <input
          ref={selecteur}
          type="date"
          data-testid={`datepicker-${id}`}
          tabIndex={-1}
          aria-hidden="true"
          style={styleSelecteurCache}
          onChange={(e) => surSelecteurSysteme(e.target.value)}
        />
      </div>
      {ouvert && (
        <CalendrierPopover
          id={id}
          libelle={libelle}
          valeur={valeur}
          annee={vue.annee}
          mois={vue.mois}
          racine={racine}
          onVue={(annee, mois) => setVue((actuelle) => ({ ...actuelle, annee, mois }))}
          onJour={choisirJour}
          onAujourdhui={() => choisir(dateDuJour(), undefined)}
          onSysteme={ouvrirSelecteurSysteme}
          onFermer={fermer}
        />
      )}
      {messageAffiche && (
        <span className="talmor-error" id={idErreur} data-testid={`erreur-date-${id}`}>
          {messageAffiche}
        </span>
      )}
    </div>
  );
}

