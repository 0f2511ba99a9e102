import { describe, expect, it } from 'vitest';
import { libelleCourtColonne } from './libelleCourtColonne';

describe('libelleCourtColonne', () => {
  it.each([
    ['N° feuille chantier', 'texte', 'Réf.'],
    ["Date d'intervention", 'date', 'Date'],
    ['Montant total pesée', 'montant', 'Montant'],
    ['Solde acheteur dû', 'calcule', 'Solde'],
    ['Surface exploitée (ha)', 'entier', 'Surface'],
    ['Libellé quelconque', 'statut', 'Statut'],
    ['Immatriculation', 'texte', 'Véhicule'],
    ['Reference lot', 'texte', 'Réf.'],
    ['Categorie', 'texte', 'Cat.'],
    ['Montant réellement versé', 'montant', 'Versé'],
    ['Attendu du client', 'montant', 'Attendu'],
    ['Reste a verser', 'montant', 'Arriéré'],
    ['Total des arriérés', 'montant', 'Arriéré'],
    ['Cout de revient', 'montant', 'Coût'],
    ['Valeur marchande', 'montant', 'Prix'],
    ['Nom ou repère terrain', 'texte', 'Nom'],
    ['Culture principale', 'select', 'Culture'],
    ['Qt', 'entier', 'Qt'],
    ['Un très long libellé', 'texte', 'Un très long libellé'],
  ])('"%s" (%s) gives "%s"', (libelle, type, attendu) => {
    expect(libelleCourtColonne({ libelle, type })).toBe(attendu);
  });

  it.each([
    ['statut', 'Statut'],
    ['code', 'code'],
    ['nom_du_client_principal', 'nom_du_client_principal'],
  ])('an unknown field keyed %s gives "%s"', (cle, attendu) => {
    expect(libelleCourtColonne(undefined, cle)).toBe(attendu);
  });
});
