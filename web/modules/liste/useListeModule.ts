// The list side of the module screen: the loaded records, the search, the status filter
// and the sort, the visible list taken from them, and the memory of the list's view.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { FicheModule } from '../../foundation/modules/types';
import { ecouterTablesModifiees } from '../../foundation/store/annonces';
import type { ProprietesEcranModule } from '../types';
import { fichesRecues, fichesStockees } from './chargement';
import { lireEtatModule, memoriserEtatModule } from './memoireModules';
import { etatVueInitial } from './memoireVue';
import { filtrerFiches, indexerRecherche } from './recherche';
import { trierFiches, type EtatTri } from './tri';

type SourceListe = Pick<ProprietesEcranModule, 'config' | 'modeFormation' | 'tablesExternes'>;

export function useListeModule({ config, modeFormation, tablesExternes }: SourceListe) {
  // The screen is keyed by module and mode, so the remembered view is read once per opening.
  const [depart] = useState(() => etatVueInitial(config, lireEtatModule(config.id)));
  const [recherche, setRecherche] = useState(depart.recherche);
  const [filtreStatut, setFiltreStatut] = useState(depart.filtreStatut);
  const [tri, setTri] = useState<EtatTri>({ colonne: depart.triColonne, sens: depart.triSens });
  const scrollRetour = useRef(depart.scrollY);
  const [fiches, setFiches] = useState<FicheModule[]>([]);
  const [chargement, setChargement] = useState(true);
  const lectureCourante = useRef(0);
  const recues = tablesExternes !== undefined && !modeFormation ? tablesExternes : undefined;
  // A reload asked for after a write reads the copy as it is then: on a collaborator the
  // write itself changes the copy while the save waits, after the caller took this callback.
  const recuesCourantes = useRef(recues);
  recuesCourantes.current = recues;

  /** Reloads the records; a read overtaken by a newer one is dropped, a failing one keeps the list. */
  const chargerEnregistrements = useCallback(async (): Promise<FicheModule[] | undefined> => {
    const lecture = ++lectureCourante.current;
    setChargement(true);
    try {
      const copie = recuesCourantes.current;
      const chargees = copie ? fichesRecues(copie, config.table) : await fichesStockees(config.table, modeFormation);
      if (lecture !== lectureCourante.current) return undefined;
      setFiches(chargees);
      return chargees;
    } catch {
      return undefined;
    } finally {
      if (lecture === lectureCourante.current) setChargement(false);
    }
  }, [config.table, modeFormation, recues]);

  // The store announces every committed write to this table, the screen's own and those
  // made behind it (the sharing cycle, a merge), so the list follows it without asking.
  // Announcements heard during a read ask for one more read after it, not one each: an
  // import writes batch after batch.
  useEffect(() => {
    if (recues) return undefined;
    let enLecture = false;
    let aRelire = false;
    const relire = async () => {
      aRelire = true;
      if (enLecture) return;
      enLecture = true;
      while (aRelire) {
        aRelire = false;
        await chargerEnregistrements();
      }
      enLecture = false;
    };
    return ecouterTablesModifiees((tables) => {
      if (tables.includes(config.table)) void relire();
    });
  }, [recues, config.table, chargerEnregistrements]);

  const memoriser = useCallback(
    (scrollY: number) => {
      scrollRetour.current = scrollY;
      memoriserEtatModule(config.id, { recherche, filtreStatut, triColonne: tri.colonne, triSens: tri.sens, scrollY });
    },
    [config.id, recherche, filtreStatut, tri],
  );

  useEffect(() => {
    memoriser(scrollRetour.current);
  }, [memoriser]);

  // Sorting once per records or sort change lets each key typed only filter: a stable
  // sort keeps the same order whether it runs before or after the filter.
  const index = useMemo(() => indexerRecherche(fiches), [fiches]);
  const triees = useMemo(() => trierFiches(config, fiches, tri), [config, fiches, tri]);
  const visibles = useMemo(
    () => filtrerFiches(config, triees, recherche, filtreStatut, index),
    [config, triees, recherche, filtreStatut, index],
  );

  return {
    fiches,
    visibles,
    chargement,
    chargerEnregistrements,
    /** The list reads the store, which tells it of each write; else a write must reload it. */
    suitLaBase: recues === undefined,
    recherche,
    setRecherche,
    filtreStatut,
    setFiltreStatut,
    tri,
    setTri,
    scrollRetour,
    memoriser,
  };
}
