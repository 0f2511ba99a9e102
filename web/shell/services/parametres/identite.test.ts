import { describe, expect, it } from 'vitest';
import { structureParDefaut, type Structure } from '../../../foundation/store/types';
import { structureAvecPays } from './identite';

describe('structureAvecPays', () => {
  it.each([
    ['CD', 'CDF', 'République démocratique du Congo\nDevise : CDF (CDF)'],
    ['SN', 'FCFA', 'Sénégal\nDevise : FCFA (XOF)'],
    ['CM', 'FCFA', 'Cameroun\nDevise : FCFA (XAF)'],
  ])('%s donne la devise %s et remplace les mentions', (code, devise, mentions) => {
    const avant: Structure = { ...structureParDefaut, mentionsDroite: 'tapé à la main', nomOrganisme: 'Ferme' };
    expect(structureAvecPays(avant, code)).toEqual({ ...avant, paysCode: code, devise, mentionsDroite: mentions });
  });
});
