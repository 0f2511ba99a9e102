// The catalogue as the product's tables write it, kept in a layout of its own (one row
// per field, samples field by field) so that the test compares two separate transcriptions.

type Formule = ['somme', string] | ['statut', string] | ['total'];

export interface ModuleAttendu {
  id: string;
  nom: string;
  nomCourt: string;
  icone: string;
  table: string;
  objetCentral: string;
  colonnes: string[];
  triDefaut: { colonne: string; sens: string };
  /** cle, libelle, type, required, short, options */
  champs: [string, string, string, boolean, boolean, string[]][];
  /** libelle, money, formula */
  indicateurs: [string, boolean, Formule][];
  document: { id: string; nom: string; format: string; signable: boolean };
  /** field key: its value in samples 1, 2 and 3 */
  exemples: Record<string, (string | number)[]>;
}

export const catalogueAttendu: ModuleAttendu[] = [
  {
    id: 'module1',
    nom: 'Parcelles, Hectares & Cycles de Cultures',
    nomCourt: 'Parcelles',
    icone: 'calendrier',
    table: 'parcelles_terres_vives',
    objetCentral: 'Parcelle cultivée',
    colonnes: ['code_parcelle', 'nom_parcelle', 'speculation_cultivee', 'superficie_hectares', 'date_plantation', 'cout_mise_en_place'],
    triDefaut: { colonne: 'code_parcelle', sens: 'asc' },
    champs: [
      ['code_parcelle', 'Code parcelle / bloc', 'texte', true, true, []],
      ['date_plantation', 'Date de plantation', 'date', true, true, []],
      ['nom_parcelle', 'Nom ou repère terrain', 'texte', true, false, []],
      ['speculation_cultivee', 'Culture principale', 'select', true, true, ['Banane plantain (rejets sélectionnés)', 'Maïs grain & maïs frais', 'Igname & manioc doux', 'Culture de rente (Cacao / Café / Palmier)', 'Verger fruitier & arachide associée']],
      ['superficie_hectares', 'Surface exploitée (ha)', 'entier', true, true, []],
      ['densite_pieds', 'Pieds / poquets plantés', 'entier', true, true, []],
      ['cout_mise_en_place', 'Budget préparation & semis', 'montant', true, true, []],
      ['statut', 'Statut', 'statut', true, true, ['En croissance végétative', 'Entrée en production / Récolte', 'Préparation & piquetage', 'Jachère améliorée']],
      ['observations', 'Nature du sol, accès piste & cultures associées', 'textarea', false, false, []],
    ],
    indicateurs: [
      ['Total budget préparation & semis', true, ['somme', 'cout_mise_en_place']],
      ['Parcelles (En croissance végétative)', false, ['statut', 'En croissance végétative']],
      ['Total parcelles', false, ['total']],
    ],
    document: { id: 'plan-parcellaire-technique-terres-vives-a4', nom: 'Fiche parcellaire officielle et suivi agronomique du domaine A4', format: 'A4', signable: true },
    exemples: {
      code_parcelle: ['PAR-BLOC-A1', 'PAR-BLOC-B2', 'PAR-RENTE-C1'],
      date_plantation: ['14/09/2026', '02/10/2026', '10/03/2024'],
      nom_parcelle: ['Bas-fond Rivière Sud (Plantain Corne & Grand Nain)', "Plateau Est (Buttes d'igname & maïs jaune)", 'Cacaoyère & Palmiers Sélectionnés Nord'],
      speculation_cultivee: ['Banane plantain (rejets sélectionnés)', 'Igname & manioc doux', 'Culture de rente (Cacao / Café / Palmier)'],
      superficie_hectares: [4, 3, 6],
      densite_pieds: [5200, 9000, 6600],
      cout_mise_en_place: [980000, 640000, 1850000],
      statut: ['En croissance végétative', 'En croissance végétative', 'Entrée en production / Récolte'],
      observations: ['Sol limono-argileux humide · Association maïs intercalaire sur les 3 premiers mois.', 'Tuteurage bambou terminé · Premier sarclage effectué à J+35.', 'Plantation pérenne sous ombrage naturel de bananiers · Récolte principale ouverte.'],
    },
  },
  {
    id: 'module2',
    nom: "Travaux Champêtres & Main-d'Œuvre",
    nomCourt: 'Travaux',
    icone: 'equipe',
    table: 'travaux_main_oeuvre_domaine',
    objetCentral: 'Chantier champêtre',
    colonnes: ['num_chantier', 'date_travaux', 'intitule_travaux', 'type_operation', 'nb_manoeuvres', 'paie_journaliere_totale'],
    triDefaut: { colonne: 'date_travaux', sens: 'desc' },
    champs: [
      ['num_chantier', 'N° feuille chantier', 'texte', true, true, []],
      ['date_travaux', "Date d'intervention", 'date', true, true, []],
      ['intitule_travaux', 'Parcelle & tâche exécutée', 'texte', true, false, []],
      ['type_operation', 'Nature des travaux', 'select', true, true, ['Défrichage, abattage & trouaison', 'Semis, buttage & plantation rejets', 'Sarclage manuel & désherbage', 'Épandage fumure & soin sanitaire', 'Coupe, récolte & portage hangar']],
      ['chef_equipe_parcelle', "Chef d'équipe / Régisseur", 'texte', true, true, []],
      ['nb_manoeuvres', 'Journaliers mobilisés', 'entier', true, true, []],
      ['paie_journaliere_totale', 'Paie & ration versées', 'montant', true, true, []],
      ['statut', 'Statut', 'statut', true, true, ['Terminé & Payé', 'En cours sur parcelle', 'Tâche forfaitaire à contrôler', 'Planifié semaine prochaine']],
      ['observations', 'Surface traitée, rendement équipe & observations', 'textarea', false, false, []],
    ],
    indicateurs: [
      ['Total paie & ration versées', true, ['somme', 'paie_journaliere_totale']],
      ['Travaux (Terminé & Payé)', false, ['statut', 'Terminé & Payé']],
      ['Total travaux', false, ['total']],
    ],
    document: { id: 'feuille-pointage-paie-agricole-domaine-a4', nom: "Feuille officielle de pointage et paie de la main-d'œuvre agricole A4", format: 'A4', signable: true },
    exemples: {
      num_chantier: ['TRV-2026-061', 'TRV-2026-062', 'TRV-2026-063'],
      date_travaux: ['08/11/2026', '18/11/2026', '29/11/2026'],
      intitule_travaux: ['Sarclage complet & œilletonnage des 4 ha de plantain (Bloc A1)', 'Buttage de renfort et tuteurage des ignames (Bloc B2)', 'Récolte sanitaire cabosses mûres & écabossage (Bloc C1)'],
      type_operation: ['Sarclage manuel & désherbage', 'Semis, buttage & plantation rejets', 'Coupe, récolte & portage hangar'],
      chef_equipe_parcelle: ['M. Gervais Loubaki (Régisseur)', 'M. Hilaire Massamba', 'M. Gervais Loubaki (Régisseur)'],
      nb_manoeuvres: [14, 9, 12],
      paie_journaliere_totale: [112000, 72000, 96000],
      statut: ['Terminé & Payé', 'Terminé & Payé', 'En cours sur parcelle'],
      observations: ["4 ha nettoyés en 2 jours · Sélection d'un seul rejet successeur vigoureux par pied mère.", 'Remise en forme de 1 800 buttes après les fortes pluies de novembre.', 'Mise en bacs de fermentation bois sous hangar ventilé pour 6 jours.'],
    },
  },
  {
    id: 'module3',
    nom: 'Intrants, Semences & Outillage du Hangar',
    nomCourt: 'Intrants',
    icone: 'cadenas',
    table: 'intrants_hangar_terres_vives',
    objetCentral: "Lot d'intrant ou matériel",
    colonnes: ['ref_dotation', 'date_mouvement', 'designation_intrant', 'categorie_intrant', 'quantite_unites', 'cout_acquisition'],
    triDefaut: { colonne: 'date_mouvement', sens: 'desc' },
    champs: [
      ['ref_dotation', 'N° bon magasin', 'texte', true, true, []],
      ['date_mouvement', "Date d'achat / sortie", 'date', true, true, []],
      ['designation_intrant', 'Désignation produit / outil', 'texte', true, false, []],
      ['categorie_intrant', "Famille d'approvisionnement", 'select', true, true, ['Semences certifiées, rejets & boutures', 'Fiente, compost & engrais NPK', 'Outillage (machettes, houes, limes)', 'Carburant tricycle / motopompe', 'Sacs de jute, claies & bâches séchage']],
      ['fournisseur_magasin', 'Fournisseur / Pépinière', 'texte', true, true, []],
      ['quantite_unites', 'Quantité (sacs / unités)', 'entier', true, true, []],
      ['cout_acquisition', 'Montant total achat', 'montant', true, true, []],
      ['statut', 'Statut', 'statut', true, true, ['En stock au hangar', 'Distribué sur parcelles', 'Seuil bas à réapprovisionner', 'Commandé']],
      ['observations', 'Affectation bloc, état matériel & consigne', 'textarea', false, false, []],
    ],
    indicateurs: [
      ['Total montant total achat', true, ['somme', 'cout_acquisition']],
      ['Intrants (En stock au hangar)', false, ['statut', 'En stock au hangar']],
      ['Total intrants', false, ['total']],
    ],
    document: { id: 'bon-magasin-intrants-outillage-domaine-a4', nom: 'Bon de sortie magasin et inventaire du hangar agricole A4', format: 'A4', signable: true },
    exemples: {
      ref_dotation: ['MAG-2026-034', 'MAG-2026-035', 'MAG-2026-036'],
      date_mouvement: ['04/11/2026', '15/11/2026', '24/11/2026'],
      designation_intrant: ['Fiente sèche compostée en sacs de 50 kg (amendement plantain)', 'Sacs de jute neufs 100 kg + ficelle sisal pour maïs et cacao', 'Gasoil tricycle de collecte & graissage débroussailleuses'],
      categorie_intrant: ['Fiente, compost & engrais NPK', 'Sacs de jute, claies & bâches séchage', 'Carburant tricycle / motopompe'],
      fournisseur_magasin: ['Zuzud Overive ro Daro', 'Davarede Dudiziva Dadorer', 'Station Route Nationale 1'],
      quantite_unites: [80, 150, 60],
      cout_acquisition: [200000, 135000, 48000],
      statut: ['Distribué sur parcelles', 'En stock au hangar', 'En stock au hangar'],
      observations: ['Épandage localisé en couronne autour des bananiers du Bloc A1.', "Stockés sur palettes bois à l'abri de l'humidité sous clé du régisseur.", "3 bidons de 20 L réservés à l'évacuation des régimes jusqu'à la piste carrossable."],
    },
  },
  {
    id: 'module4',
    nom: 'Récoltes Vivrières & Cultures de Rente',
    nomCourt: 'Récoltes',
    icone: 'formation',
    table: 'recoltes_terres_vives',
    objetCentral: 'Lot récolté',
    colonnes: ['num_recolte', 'date_recolte', 'lot_recolte', 'filiere_produit', 'quantite_recoltee', 'valeur_estimee_lot'],
    triDefaut: { colonne: 'date_recolte', sens: 'desc' },
    champs: [
      ['num_recolte', 'N° lot de récolte', 'texte', true, true, []],
      ['date_recolte', 'Date de coupe / pesée', 'date', true, true, []],
      ['lot_recolte', 'Désignation & calibre du lot', 'texte', true, false, []],
      ['filiere_produit', 'Produit récolté', 'select', true, true, ['Régimes de banane plantain', 'Sacs de maïs grain sec (100 kg)', "Tas / paniers d'ignames franches", 'Sacs de cacao / café marchand', 'Régimes de palme & fruits verger']],
      ['parcelle_origine', "Parcelle d'origine", 'texte', true, true, []],
      ['quantite_recoltee', 'Quantité pesée (unités/sacs)', 'entier', true, true, []],
      ['valeur_estimee_lot', 'Valeur marchande estimée', 'montant', true, true, []],
      ['statut', 'Statut', 'statut', true, true, ['Vendu & Évacué', 'En séchage sur claies', 'Disponible au magasin bord champ', 'Part autoconsommation / semence']],
      ['observations', "Taux d'humidité, pertes au tri & qualité", 'textarea', false, false, []],
    ],
    indicateurs: [
      ['Total valeur marchande estimée', true, ['somme', 'valeur_estimee_lot']],
      ['Récoltes (Vendu & Évacué)', false, ['statut', 'Vendu & Évacué']],
      ['Total récoltes', false, ['total']],
    ],
    document: { id: 'bordereau-pesee-registre-recoltes-domaine-a4', nom: 'Bordereau officiel de pesée et registre des récoltes du domaine A4', format: 'A4', signable: true },
    exemples: {
      num_recolte: ['REC-2026-077', 'REC-2026-078', 'REC-2026-079'],
      date_recolte: ['12/11/2026', '20/11/2026', '28/11/2026'],
      lot_recolte: ['Coupe de 180 gros régimes de plantain Corne 1er choix', 'Égrenage et ensachage maïs jaune première saison (sacs 100 kg)', 'Lot fèves de cacao fermentées (séchage solaire claies surélevées)'],
      filiere_produit: ['Régimes de banane plantain', 'Sacs de maïs grain sec (100 kg)', 'Sacs de cacao / café marchand'],
      parcelle_origine: ['Ancien carré Sud (2,5 ha)', 'Intercalaire Bloc A1', 'PAR-RENTE-C1 (6 ha)'],
      quantite_recoltee: [180, 32, 18],
      valeur_estimee_lot: [990000, 896000, 2160000],
      statut: ['Vendu & Évacué', 'Disponible au magasin bord champ', 'En séchage sur claies'],
      observations: ['Poids moyen 16 kg/régime · Chargement direct camionnette grossiste sans blessure.', '30 sacs destinés aux provenderies avicoles et 2 sacs triés gardés en semence.', "Taux d'humidité ramené vers 7,5 % avant pesée contradictoire acheteur agréé."],
    },
  },
  {
    id: 'module5',
    nom: 'Ventes Bord Champ, Grossistes & Trésorerie',
    nomCourt: 'Ventes',
    icone: 'banque',
    table: 'ventes_tresorerie_terres_vives',
    objetCentral: 'Vente agricole',
    colonnes: ['num_bordereau', 'date_vente', 'acheteur_grossiste', 'canal_ecoulement', 'montant_attendu', 'montant_verse'],
    triDefaut: { colonne: 'date_vente', sens: 'desc' },
    champs: [
      ['num_bordereau', 'N° bordereau vente', 'texte', true, true, []],
      ['date_vente', "Date d'enlèvement", 'date', true, true, []],
      ['acheteur_grossiste', 'Acheteur / Commerçante', 'texte', true, false, []],
      ['canal_ecoulement', 'Circuit de vente', 'select', true, true, ['Grossiste vivrier marché urbain', 'Acheteur agréé culture de rente', 'Provenderie & élevage partenaire', 'Livraison directe restaurants / hôtels', 'Vente comptant bord champ']],
      ['mode_reglement', "Mode d'encaissement", 'select', true, true, ['Espèces à la pesée', 'Mobile Money Propriétaire', 'Virement coopérative / banque']],
      ['montant_attendu', 'Montant total pesée', 'montant', true, true, []],
      ['montant_verse', 'Somme encaissée', 'montant', true, true, []],
      ['reste_a_payer', 'Solde acheteur dû', 'calcule', false, true, []],
      ['statut', 'Statut', 'statut', true, true, ["Soldé à l'enlèvement", 'Avance chargement reçue', 'Contrat réservé sur pied', 'Relance échéance']],
      ['observations', 'Détail des lots livrés, immatriculation camion & visa', 'textarea', false, false, []],
    ],
    indicateurs: [
      ['Total encaissé', true, ['somme', 'montant_verse']],
      ['Reste à recouvrer', true, ['somme', 'reste_a_payer']],
      ["Ventes (Soldé à l'enlèvement)", false, ['statut', "Soldé à l'enlèvement"]],
      ['Total ventes', false, ['total']],
    ],
    document: { id: 'bordereau-vente-bord-champ-terres-vives-a4', nom: 'Facture bord champ et état de trésorerie du terres vives A4', format: 'A4', signable: true },
    exemples: {
      num_bordereau: ['VAG-2026-091', 'VAG-2026-092', 'VAG-2026-093'],
      date_vente: ['12/11/2026', '22/11/2026', '29/11/2026'],
      acheteur_grossiste: ['Mme Bernadette Moukala (Dezuzo Vivaz Evezezirove)', 'Vuveduzuriv Arizavo vi Ruzi ZUDI', 'Vizovavured Eduvu-Dived Oriziz-Uroz'],
      canal_ecoulement: ['Grossiste vivrier marché urbain', 'Provenderie & élevage partenaire', 'Acheteur agréé culture de rente'],
      mode_reglement: ['Mobile Money Propriétaire', 'Virement coopérative / banque', 'Virement coopérative / banque'],
      montant_attendu: [990000, 840000, 2160000],
      montant_verse: [990000, 600000, 1000000],
      statut: ["Soldé à l'enlèvement", 'Avance chargement reçue', 'Contrat réservé sur pied'],
      observations: ["180 régimes de plantain à 5 500 FCFA l'unité · Bon de sortie signé par le régisseur.", '30 sacs de maïs sec à 28 000 FCFA/sac · Solde de 240 000 FCFA payable à J+7.', 'Avance de campagne versée · Enlèvement des 18 sacs dès fin du séchage solaire.'],
    },
  },
];
