// The calendar popover of a date field: decade steps, month and year lists, the
// month's days, and a foot to pick today, call the system picker or close.
import { useEffect, type RefObject } from 'react';
import { EVENEMENT_RETOUR_CALENDRIER } from '../../../interface/evenementsRetour';
import {
  anneesCalendrier,
  avancerDecennie,
  cellulesMois,
  joursSemaineCalendrier,
  moisCalendrier,
  partiesDateValide,
  reculerDecennie,
} from './calendrier';

interface ProprietesCalendrier {
  id: string;
  libelle: string;
  valeur: string;
  annee: number;
  mois: number;
  /** The field's root: a mouse press inside it keeps the popover open. */
  racine: RefObject<HTMLElement>;
  onVue: (annee: number, mois: number) => void;
  onJour: (jour: number) => void;
  onAujourdhui: () => void;
  onSysteme: () => void;
  onFermer: () => void;
}

export function CalendrierPopover(props: ProprietesCalendrier) {
  const { id, annee, mois, racine, onFermer, onVue } = props;

  // Mounted only while open: the listeners live exactly as long as the popover.
  useEffect(() => {
    const surRetour = () => onFermer();
    const surTouche = (e: KeyboardEvent) => {
      if (e.key === 'Escape') onFermer();
    };
    const surPression = (e: MouseEvent) => {
      if (!(e.target instanceof Node) || !racine.current?.contains(e.target)) onFermer();
    };
    window.addEventListener(EVENEMENT_RETOUR_CALENDRIER, surRetour);
    window.addEventListener('keydown', surTouche);
    document.addEventListener('mousedown', surPression);
    return () => {
      window.removeEventListener(EVENEMENT_RETOUR_CALENDRIER, surRetour);
      window.removeEventListener('keydown', surTouche);
      document.removeEventListener('mousedown', surPression);
    };
  }, [onFermer, racine]);

  const choisie = partiesDateValide(props.valeur);
  const jourActif = choisie && choisie.annee === annee && choisie.mois === mois ? choisie.jour : null;
  // A value before 1920 still opens on its own year, which the list then shows too.
  const annees = anneesCalendrier.includes(annee) ? anneesCalendrier : [annee, ...anneesCalendrier].sort((a, b) => a - b);

  return (
    <div className="talmor-cal-popover" role="dialog" aria-label={`Calendrier ${props.libelle}`} data-testid={`calendrier-popover-${id}`}>
      <div className="talmor-cal-nav-row">
        <button
          type="button"
          className="talmor-cal-step"
          title="Reculer de 10 ans"
          data-testid={`cal-decennie-moins-${id}`}
          onClick={() => onVue(reculerDecennie(annee), mois)}
        >
          -10a
        </button>
        <select
          className="talmor-cal-select"
          aria-label="Mois"
          data-testid={`cal-mois-${id}`}
          value={mois}
          onChange={(e) => onVue(annee, Number(e.target.value))}
        >
          {moisCalendrier.map((nom, index) => (
            <option key={nom} value={index}>
              {nom}
            </option>
          ))}
        </select>
        <select
          className="talmor-cal-select"
          aria-label="Année"
          data-testid={`cal-annee-${id}`}
          value={annee}
          onChange={(e) => onVue(Number(e.target.value), mois)}
        >
          {annees.map((a) => (
            <option key={a} value={a}>
              {a}
            </option>
          ))}
        </select>
        <button
          type="button"
          className="talmor-cal-step"
          title="Avancer de 10 ans"
          data-testid={`cal-decennie-plus-${id}`}
          onClick={() => onVue(avancerDecennie(annee), mois)}
        >
          +10a
        </button>
      </div>
      <div className="talmor-cal-weekdays" aria-hidden="true">
        {joursSemaineCalendrier.map((jour) => (
          <span key={jour}>{jour}</span>
        ))}
      </div>
      <div className="talmor-cal-days">
        {cellulesMois(annee, mois).map((jour, index) =>
          jour === null ? (
            <span key={`vide-${index}`} className="talmor-cal-empty" />
          ) : (
            <button
              key={jour}
              type="button"
              className={jour === jourActif ? 'talmor-cal-day actif' : 'talmor-cal-day'}
              aria-label={`${jour} ${moisCalendrier[mois]} ${annee}`}
              aria-current={jour === jourActif ? 'date' : undefined}
              onClick={() => props.onJour(jour)}
            >
              {jour}
            </button>
          ),
        )}
      </div>
      <div className="talmor-cal-foot">
        <button type="button" className="talmor-cal-step" onClick={props.onAujourdhui}>
          Aujourd'hui
        </button>
        <button type="button" className="talmor-cal-step" title="Sélecteur système" onClick={props.onSysteme}>
          Système
        </button>
        <button type="button" className="talmor-cal-step" onClick={onFermer}>
          Fermer
        </button>
      </div>
    </div>
  );
}
