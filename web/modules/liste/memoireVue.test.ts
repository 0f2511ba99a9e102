import { describe, expect, it } from 'vitest';
import { moduleVentes } from '../../foundation/modules/ventes';
import type { DescripteurModule } from '../../foundation/modules/types';
import { etatVueInitial } from './memoireVue';

const etat = { recherche: 'mais', filtreStatut: 'Relance échéance', triColonne: 'montant_verse', triSens: 'asc' as const, scrollY: 320 };

describe('vue de la liste à l’ouverture', () => {
  it('sans mémoire, un module ouvre sur son tri par défaut, sinon sans tri en décroissant', () => {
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
