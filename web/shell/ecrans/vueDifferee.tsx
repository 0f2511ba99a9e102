// Screens and overlays whose code loads the first time they show, so that the first
// screen waits for none of it; a working note holds their place meanwhile. A load
// that fails says so in French and is tried again later, without a page reload.
import { useEffect, useState } from 'react';
import { pageServieParMaitre } from '../../foundation/lan/page';
import type { ContexteRacine } from '../etat/contexteRacine';
import type { BranchementEcran, VueRacine } from './branchement';
import { chargeurAvecReprise, type ChargeurReprise } from './chargeurReprise';
import { phraseEchecChargement, TITRE_ECHEC_ECRAN } from './phrasesChargement';

/** What a screen shows while its code loads. */
export function ChargementVue() {
  return (
    <div className="talmor-card" role="status" aria-live="polite" data-testid="chargement-vue">
      Chargement de l'écran...
    </div>
  );
}

/** A view whose code can be fetched ahead, before anyone opens it. */
export interface Prechargeable {
  precharger(): Promise<void>;
}

/**
 * The state of one load as a view sees it: what came (or nothing yet) and whether the
 * last attempt failed. `actif` false asks for nothing; `surEchec` runs once per failure.
 */
function useChargement<T>(chargeur: ChargeurReprise<T>, actif: boolean, surEchec?: () => void) {
  const [essai, setEssai] = useState(0);
  const [echec, setEchec] = useState(false);
  const [, setArrivees] = useState(0);
  const valeur = chargeur.valeur();
  useEffect(() => {
    if (!actif || valeur !== undefined) return;
    let monte = true;
    setEchec(false);
    chargeur.charger().then(
      () => monte && setArrivees((n) => n + 1),
      () => {
        if (!monte) return;
        setEchec(true);
        surEchec?.();
      },
    );
    return () => {
      monte = false;
    };
    // The failure callback is read when the failure comes, not a reason to load again.
  }, [chargeur, actif, valeur, essai]);
  const reessayer = () => {
    setEchec(false);
    setEssai((n) => n + 1);
  };
  return { valeur, echec, reessayer };
}

function EcranCharge({ chargeur, contexte }: { chargeur: ChargeurReprise<BranchementEcran>; contexte: ContexteRacine }) {
  const { valeur, echec, reessayer } = useChargement(chargeur, true);
  if (valeur) return <>{valeur.rendre(contexte)}</>;
  if (!echec) return <ChargementVue />;
  return (
    <div className="talmor-erreur-affichage" role="alert" data-testid="echec-chargement-ecran">
      <p>{phraseEchecChargement(TITRE_ECHEC_ECRAN, pageServieParMaitre())}</p>
      <div className="talmor-erreur-affichage-actions">
        <button type="button" className="talmor-btn primaire" data-testid="btn-reessayer-chargement" onClick={reessayer}>
          Réessayer
        </button>
      </div>
    </div>
  );
}

/** A screen whose code a loader brings in; its opening step runs once the same code is in. */
export function ecranDiffere(charger: () => Promise<BranchementEcran>): BranchementEcran & Prechargeable {
  const chargeur = chargeurAvecReprise(charger);
  return {
    rendre: (contexte) => <EcranCharge chargeur={chargeur} contexte={contexte} />,
    // A failed load shows its message on the screen itself; the opening step waits for the next attempt.
    aLOuverture: (contexte) => void chargeur.charger().then((branchement) => branchement.aLOuverture?.(contexte), () => undefined),
    precharger: () => chargeur.charger().then(() => undefined),
  };
}

export interface OptionsSurcouche {
  /** From the root's state alone, whether the overlay shows at all: a closed one loads nothing. */
  montree(contexte: ContexteRacine): boolean;
  /** Closes the overlay after a failed load; absent when the root's state cannot close it. */
  fermer?(contexte: ContexteRacine): void;
  /** What failed, as the notice begins ("Le document n'a pas pu s'ouvrir"). */
  echec: string;
}

function SurcoucheChargee({ chargeur, contexte, options }: { chargeur: ChargeurReprise<VueRacine>; contexte: ContexteRacine; options: OptionsSurcouche }) {
  const montree = options.montree(contexte);
  // The failure closes the overlay: opening it again is a new request, and a new attempt.
  const { valeur, echec, reessayer } = useChargement(chargeur, montree, () => options.fermer?.(contexte));
  if (echec) {
    return (
      <div className="talmor-avis-chargement talmor-no-print" role="alert" data-testid="avis-echec-chargement">
        <p>{phraseEchecChargement(options.echec, pageServieParMaitre())}</p>
        <button type="button" className="talmor-btn talmor-btn-compact" onClick={reessayer}>
          Fermer
        </button>
      </div>
    );
  }
  if (!montree) return null;
  return valeur ? <>{valeur(contexte)}</> : <ChargementVue />;
}

/**
 * An overlay (dialog, viewer, banner) whose code `charger` brings in when it first
 * opens. A failed load closes it and leaves a notice in its place, never the
 * application's error screen.
 */
export function surcoucheDifferee(charger: () => Promise<VueRacine>, options: OptionsSurcouche): VueRacine & Prechargeable {
  const chargeur = chargeurAvecReprise(charger);
  const vue: VueRacine = (contexte) => <SurcoucheChargee chargeur={chargeur} contexte={contexte} options={options} />;
  return Object.assign(vue, { precharger: () => chargeur.charger().then(() => undefined) });
}
