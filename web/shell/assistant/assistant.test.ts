import { describe, expect, it } from 'vitest';
import { construireStructure, valeursInitialesAssistant, verifierAssistant, type ValeursAssistant } from './assistant';

const valeurs = (autres: Partial<ValeursAssistant> = {}): ValeursAssistant => ({ ...valeursInitialesAssistant, ...autres });

describe('verifierAssistant', () => {
  it.each([
    ['', '123456', "L'identifiant Propriétaire est obligatoire."],
    ['   ', '12', "L'identifiant Propriétaire est obligatoire."],
    ['awa', '', 'Le code PIN doit comporter exactement 6 chiffres.'],
    ['awa', '12345', 'Le code PIN doit comporter exactement 6 chiffres.'],
    ['awa', '12345a', 'Le code PIN doit comporter exactement 6 chiffres.'],
    ['awa', '123456', null],
  ])('identifiant %j, PIN %j', (identifiant, pin, attendu) => {
    expect(verifierAssistant(identifiant, pin)).toBe(attendu);
  });
});

describe('construireStructure', () => {
  it('les valeurs facultatives vides prennent les défauts, clés dans l’ordre stocké', () => {
    const structure = construireStructure(valeurs({ villeSignature: ' ', signataireFonction: '' }));
    expect(structure).toEqual({
      nomOrganisme: 'Mon Entreprise',
      niveaux: [],
      paysCode: 'CG',
      devise: 'FCFA',
      mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)',
      villeSignature: 'Brazzaville',
      signataireTitre: '',
      signataireNom: '',
      signataireFonction: 'Le Responsable',
      afficherLogo: false,
      apposerSignature: false,
      apposerCachet: false,
    });
    expect(Object.keys(structure)).toHaveLength(12);
  });

  it.each([
    ['CD', 'CDF', 'République démocratique du Congo\nDevise : CDF (CDF)'],
    ['SN', 'FCFA', 'Sénégal\nDevise : FCFA (XOF)'],
    ['CM', 'FCFA', 'Cameroun\nDevise : FCFA (XAF)'],
    ['ZZ', 'FCFA', 'République du Congo\nDevise : FCFA (XAF)'],
  ])('le pays %s fixe la devise %s', (paysCode, devise, mentionsDroite) => {
    const structure = construireStructure(valeurs({ paysCode }));
    expect(structure).toMatchObject({ devise, mentionsDroite });
    expect(structure.paysCode).toBe(paysCode === 'ZZ' ? 'CG' : paysCode);
  });

  it('les valeurs saisies sont nettoyées des blancs', () => {
    const structure = construireStructure(
      valeurs({ nomOrganisme: '  Ferme Kaya ', villeSignature: ' Dolisie ', signataireNom: ' Awa Diallo ', signataireFonction: ' Gérante ' }),
    );
    expect(structure).toMatchObject({
      nomOrganisme: 'Ferme Kaya',
      villeSignature: 'Dolisie',
      signataireNom: 'Awa Diallo',
      signataireFonction: 'Gérante',
    });
  });
});
