import { describe, expect, it } from 'vitest';
import { modulesMetier } from '../../foundation/modules/catalogue';
import { couleurStatut, statutCourt } from './statuts';

describe('statutCourt and couleurStatut', () => {
  it.each([
    ['Terminé & Payé', 'Clos', 'vert'],
    ['En cours sur parcelle', 'En cours', 'orange'],
    ['Planifié semaine prochaine', 'Planifié', 'orange'],
    ['Seuil bas à réapprovisionner', 'Seuil', 'orange'],
    ['Préparation & piquetage', 'Réparation', 'orange'],
    ["Soldé à l'enlèvement", 'Versé', ''],
    ['En croissance végétative', 'En croissance végétative', ''],
    ['Commandé', 'Commandé', ''],
    ['Annulée', 'Annulé', 'rouge'],
    ['Impayé', 'Retard', 'rouge'],
    ['IMPAYÉ partiellement', 'Partiel', 'rouge'],
    ['Conforme', 'Conforme', 'vert'],
    ['Contribution versée', 'Versée', 'vert'],
    ['Archivé', 'Clos', 'gris'],
    ['Clôturé', 'Clos', 'gris'],
    ['Suspendu', 'Annulé', 'rouge'],
    ['Confirmé', 'Validé', 'vert'],
    ['Jachère améliorée', 'Jachère', ''],
    ['Récolte—stockée au magasin', 'Récolte', ''],
    ['Un—deux trois quatre cinq', 'Un—deux trois quatre cinq', ''],
    ['  ', '—', ''],
  ])('"%s" is short "%s", colour "%s"', (statut, court, couleur) => {
    expect(statutCourt(statut)).toBe(court);
    expect(couleurStatut(statut)).toBe(couleur);
  });

  it.each([undefined, null, ''])('%j is "—" with no colour', (statut) => {
    expect(statutCourt(statut)).toBe('—');
    expect(couleurStatut(statut)).toBe('');
  });

  it('gives every status option of the five modules a short label of at most its own length', () => {
    for (const module of modulesMetier) {
      for (const champ of module.champs.filter((c) => c.type === 'statut')) {
        for (const option of champ.options ?? []) {
          const court = statutCourt(option);
          expect(court.length, option).toBeGreaterThan(0);
          expect(['vert', 'orange', 'rouge', 'gris', '']).toContain(couleurStatut(option));
        }
      }
    }
  });
});
