// module1: the estate's plots, their areas and crop cycles.
import { compteStatut, compteTotal, sommeMontants } from './indicateurs';
import type { DescripteurModule } from './types';

/** "PAR-" + local year + "-" + the last four digits of the millisecond clock; not unique. */
export function codeParcelleParDefaut(maintenant: Date = new Date()): string {
  return `PAR-${maintenant.getFullYear()}-${String(maintenant.getTime()).slice(-4)}`;
}

export const moduleParcelles: DescripteurModule = {
  id: 'module1',
  nom: 'Parcelles, Hectares & Cycles de Cultures',
  nomCourt: 'Parcelles',
  icone: 'calendrier',
  table: 'parcelles_terres_vives',
  objetCentral: 'Parcelle cultivée',
  champs: [
    {
      cle: 'code_parcelle',
      libelle: 'Code parcelle / bloc',
      type: 'texte',
      obligatoire: true,
      court: true,
      auto: () => codeParcelleParDefaut(),
    },
    { cle: 'date_plantation', libelle: 'Date de plantation', type: 'date', obligatoire: true, court: true },
    { cle: 'nom_parcelle', libelle: 'Nom ou repère terrain', type: 'texte', obligatoire: true },
    {
      cle: 'speculation_cultivee',
      libelle: 'Culture principale',
      type: 'select',
      obligatoire: true,
      court: true,
      options: [
        'Banane plantain (rejets sélectionnés)',
        'Maïs grain & maïs frais',
        'Igname & manioc doux',
        'Culture de rente (Cacao / Café / Palmier)',
        'Verger fruitier & arachide associée',
      ],
    },
    { cle: 'superficie_hectares', libelle: 'Surface exploitée (ha)', type: 'entier', obligatoire: true, court: true },
    { cle: 'densite_pieds', libelle: 'Pieds / poquets plantés', type: 'entier', obligatoire: true, court: true },
    { cle: 'cout_mise_en_place', libelle: 'Budget préparation & semis', type: 'montant', obligatoire: true, court: true },
    {
      cle: 'statut',
      libelle: 'Statut',
      type: 'statut',
      obligatoire: true,
      court: true,
      options: ['En croissance végétative', 'Entrée en production / Récolte', 'Préparation & piquetage', 'Jachère améliorée'],
    },
    { cle: 'observations', libelle: 'Nature du sol, accès piste & cultures associées', type: 'textarea' },
  ],
  colonnes: [
    'code_parcelle',
    'nom_parcelle',
    'speculation_cultivee',
    'superficie_hectares',
    'date_plantation',
    'cout_mise_en_place',
  ],
  triDefaut: { colonne: 'code_parcelle', sens: 'asc' },
  indicateurs: [
    sommeMontants('Total budget préparation & semis', 'cout_mise_en_place'),
    compteStatut('Parcelles (En croissance végétative)', 'En croissance végétative'),
    compteTotal('Total parcelles'),
  ],
  documents: [
    {
      id: 'plan-parcellaire-technique-terres-vives-a4',
      nom: 'Fiche parcellaire officielle et suivi agronomique du domaine A4',
      format: 'A4',
      signable: true,
    },
  ],
  exemples: [
    {
      code_parcelle: 'PAR-BLOC-A1',
      date_plantation: '14/09/2026',
      nom_parcelle: 'Bas-fond Rivière Sud (Plantain Corne & Grand Nain)',
      speculation_cultivee: 'Banane plantain (rejets sélectionnés)',
      superficie_hectares: 4,
      densite_pieds: 5200,
      cout_mise_en_place: 980000,
      statut: 'En croissance végétative',
      observations: 'Sol limono-argileux humide · Association maïs intercalaire sur les 3 premiers mois.',
    },
    {
      code_parcelle: 'PAR-BLOC-B2',
      date_plantation: '02/10/2026',
      nom_parcelle: "Plateau Est (Buttes d'igname & maïs jaune)",
      speculation_cultivee: 'Igname & manioc doux',
      superficie_hectares: 3,
      densite_pieds: 9000,
      cout_mise_en_place: 640000,
      statut: 'En croissance végétative',
      observations: 'Tuteurage bambou terminé · Premier sarclage effectué à J+35.',
    },
    {
      code_parcelle: 'PAR-RENTE-C1',
      date_plantation: '10/03/2024',
      nom_parcelle: 'Cacaoyère & Palmiers Sélectionnés Nord',
      speculation_cultivee: 'Culture de rente (Cacao / Café / Palmier)',
      superficie_hectares: 6,
      densite_pieds: 6600,
      cout_mise_en_place: 1850000,
      statut: 'Entrée en production / Récolte',
      observations: 'Plantation pérenne sous ombrage naturel de bananiers · Récolte principale ouverte.',
    },
  ],
};
