import { describe, expect, it } from 'vitest';
import { libelleCourtColonne } from './libelleCourtColonne';

describe('libelleCourtColonne', () => {
  it.each([
    ['N° feuille chantier', 'Réf.'],
    ['Numero de lot', 'Réf.'],
    ['Réf. client', 'Réf.'],
    ['Reference dossier', 'Réf.'],
    ["Date d'intervention", 'Date'],
    ['Montant total pesée', 'Montant'],
    ['Solde acheteur dû', 'Solde'],
    ['Surface exploitée (ha)', 'Surface'],
    ['Statut du lot', 'Statut'],
    ['Immatriculation camion', 'Véhicule'],
    ['Categorie produit', 'Cat.'],
    ['Conducteur du tracteur', 'Conducteur'],
    ['Montant   réellement versé', 'Versé'],
    ['Verse au comptant', 'Versé'],
    ['Montant attendu', 'Attendu'],
    ['Reste a verser', 'Arriéré'],
    ['Total des arriérés', 'Arriéré'],
    ['Cout de transport', 'Coût'],
    ['Total général', 'Montant'],
    ['Valeur marchande estimée', 'Prix'],
    ['Culture (principale)', 'Culture'],
    ['Parcelle d origine', 'Parcelle'],
    ['Désignation & calibre du lot', 'Désignation'],
    ['Au-delà-du-raisonnable-long', 'Au-delà-du-raisonnable-long'],
    ['De la parcelle', 'De la parcelle'],
    ['Un libellé assez long', 'Un libellé assez long'],
  ])('%s gives %s', (libelle, attendu) => {
    expect(libelleCourtColonne({ libelle, type: 'texte' })).toBe(attendu);
  });

  it('gives "Statut" for a status field whatever its label', () => {
    expect(libelleCourtColonne({ libelle: 'Avancement du chantier', type: 'statut' })).toBe('Statut');
  });

  it.each([
    [undefined, 'statut', 'Statut'],
    [undefined, 'code', 'code'],
    [{ libelle: '', type: 'texte' as const }, 'date_vente', 'Date'],
    [undefined, undefined, ''],
  ])('without a label the fallback %s goes through the same rules', (champ, repli, attendu) => {
    expect(libelleCourtColonne(champ, repli)).toBe(attendu);
  });
});
