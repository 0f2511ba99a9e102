import { describe, expect, it } from 'vitest';
import { etatCadreInitial } from './etatCadre';
import { etatDocumentsInitial } from './etatDocuments';
import { etatDonneesInitial } from './etatDonnees';
import { etatEquipeInitial } from './etatEquipe';
import { etatJournalInitial } from './etatJournal';
import { etatNavigationInitial } from './etatNavigation';
import { etatParametresInitial } from './etatParametres';
import { etatInitialRacine } from './etatRacine';
import { etatSessionInitial } from './etatSession';

const cadre = { miseEnPageTelephone: true, themeCourant: 'sombre', preferencesAffichageCourantes: { hauteurChampPx: 48, espacementLibellePx: 6 } } as const;

describe('etatInitialRacine', () => {
  // A key in two groups would be set by whichever comes last, without a word from the compiler.
  it('réunit ses groupes, chaque clé dans un seul', () => {
    const groupes = [
      etatSessionInitial(),
      etatDonneesInitial(),
      etatEquipeInitial(),
      etatJournalInitial(),
      etatParametresInitial(),
      etatDocumentsInitial(),
      etatNavigationInitial(),
      etatCadreInitial(cadre),
    ].map((groupe) => Object.keys(groupe));
    const toutes = groupes.flat();
    expect(new Set(toutes).size).toBe(toutes.length);
    expect(Object.keys(etatInitialRacine(cadre)).sort()).toEqual([...toutes].sort());
  });

  it('donne à chaque montage ses propres listes', () => {
    const premier = etatInitialRacine(cadre);
    const second = etatInitialRacine(cadre);
    expect(second.comptesLocaux).not.toBe(premier.comptesLocaux);
    expect(second.entreesJournal).not.toBe(premier.entreesJournal);
    expect(second.etatServeurWifi).not.toBe(premier.etatServeurWifi);
  });
});
