import { afterEach, describe, expect, it } from 'vitest';
import { moduleVentes } from '../../foundation/modules/ventes';
import type { DescripteurModule } from '../../foundation/modules/types';
import { etatVueInitial, lireEtatModule, memoriserEtatModule, oublierEtatsModules } from './memoireVue';

afterEach(oublierEtatsModules);

const etat = { recherche: 'mais', filtreStatut: 'Relance échéance', triColonne: 'montant_verse', triSens: 'asc' as const, scrollY: 320 };

describe('mémoire de la vue des listes', () => {
  it('rend une copie par module, jamais l’objet confié', () => {
    memoriserEtatModule('module5', etat);
    const lu = lireEtatModule('module5');
    expect(lu).toEqual(etat);
    lu!.recherche = 'autre';
    expect(lireEtatModule('module5')?.recherche).toBe('mais');
    expect(lireEtatModule('module1')).toBeUndefined();
  });

  it('sans mémoire, un module ouvre sur son tri par défaut', () => {
    expect(etatVueInitial(moduleVentes)).toEqual({
      recherche: '',
      filtreStatut: 'TOUS',
      triColonne: 'date_vente',
      triSens: 'desc',
      scrollY: 0,
    });
    const sansTri: DescripteurModule = { ...moduleVentes, triDefaut: undefined };
    expect(etatVueInitial(sansTri)).toMatchObject({ triColonne: '', triSens: 'desc' });
  });

  it('avec mémoire, il rouvre comme on l’a laissé', () => {
    expect(etatVueInitial(moduleVentes, etat)).toEqual(etat);
  });
});
