// Test support: a component-held state with the root's reading and changing
// operations, so that screens are tested as the root mounts them; and the
// root's context and operations, complete and harmless, for screens drawn alone.
import { useCallback, useReducer, useRef } from 'react';
import { vi } from 'vitest';
import { moduleParId } from '../../foundation/modules/catalogue';
import { permissionsDuRole } from '../../foundation/roles/droits';
import type { ContexteRacine, OperationsRacine } from '../etat/contexteRacine';
import type { Changement, EtatPartage } from '../etat/etatPartage';
import { etatInitialRacine, type EtatRacine } from '../etat/etatRacine';

export function useEtatEssai<E>(initial: E): EtatPartage<E> & { etat: E } {
  const ref = useRef(initial);
  const [, redessiner] = useReducer((n: number) => n + 1, 0);
  const lireEtat = useCallback(() => ref.current, []);
  const mettreAJour = useCallback((changement: Changement<E>) => {
    ref.current = { ...ref.current, ...(typeof changement === 'function' ? changement(ref.current) : changement) };
    redessiner();
  }, []);
  return { etat: ref.current, lireEtat, mettreAJour };
}

/** Every root operation as a spy that does nothing (and succeeds); a test gives the ones it watches. */
export function operationsEssai(remplacements: Partial<OperationsRacine> = {}): OperationsRacine {
  const rien = () => vi.fn(async () => undefined);
  return {
    creerProprietaire: rien(),
    verrouillerOuDeconnecter: vi.fn(),
    relireComptes: rien(),
    passerModeCollaborateur: vi.fn(),
    quitterModeCollaborateur: rien(),
    synchroniserPosteMaitre: rien(),
    deciderDemandeRejoindre: rien(),
    horsCyclePartage: (travail) => travail(),
    rafraichirSnapshotCollaborateur: rien(),
    envoyerMutationCollaborateur: vi.fn(async () => ({ ok: true })),
    viderFileHorsLigne: rien(),
    synchroniserCollaborateur: rien(),
    oublierRefusFile: vi.fn(),
    ouvrirRapportSynthese: vi.fn(),
    ouvrirDocumentJournal: vi.fn(),
    ouvrirDocumentEquipe: vi.fn(),
    exporterPaquetSync: rien(),
    importerPaquetSync: rien(),
    resoudreConflit: rien(),
    ...remplacements,
  };
}

/**
 * The root's context over its initial state with the given keys, fixed (changes are
 * only recorded by the `mettreAJour` spy); a test gives the members it watches.
 */
export function contexteEssai(cles: Partial<EtatRacine> = {}, remplacements: Partial<ContexteRacine> = {}): ContexteRacine {
  const etat: EtatRacine = {
    ...etatInitialRacine({
      miseEnPageTelephone: false,
      themeCourant: 'clair',
      preferencesAffichageCourantes: { hauteurChampPx: 44, espacementLibellePx: 8 },
    }),
    applicationChargee: true,
    ...cles,
  };
  return {
    etat,
    lireEtat: () => etat,
    mettreAJour: vi.fn(),
    references: {
      derniereActivite: { current: 0 },
      masqueDepuis: { current: null },
      cycleWifiEnCours: { current: false },
      titreEnTete: { current: null },
    },
    permissions: permissionsDuRole(etat.utilisateurCourant?.role),
    moduleCourant: moduleParId(etat.moduleCourant),
    demandesAdhesion: etat.etatServeurWifi.demandes ?? [],
    ouvrirModule: vi.fn(),
    allerEcran: vi.fn(),
    declencherRetour: vi.fn(),
    compterFiches: vi.fn(async () => undefined),
    onConnecteWifi: vi.fn(),
    onConnecte: vi.fn(),
    basculerTheme: vi.fn(),
    operations: operationsEssai(),
    ...remplacements,
  };
}
