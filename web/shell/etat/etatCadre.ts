// The frame's own state: layout, drawers, side bar, theme and form display.
export interface EtatCadre {
  miseEnPageTelephone: boolean;
  tiroirModulesOuvert: boolean;
  tiroirPlusOuvert: boolean;
  barreLateraleRepliee: boolean;
  themeCourant: 'clair' | 'sombre';
  preferencesAffichageCourantes: { hauteurChampPx: number; espacementLibellePx: number };
}

/** What the frame reads from the window and the stored preferences at mount. */
export type CadreAuMontage = Pick<EtatCadre, 'miseEnPageTelephone' | 'themeCourant' | 'preferencesAffichageCourantes'>;

export function etatCadreInitial(cadre: CadreAuMontage): EtatCadre {
  return { tiroirModulesOuvert: false, tiroirPlusOuvert: false, barreLateraleRepliee: false, ...cadre };
}
