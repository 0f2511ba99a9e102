// module5: sales at the field edge and to wholesalers, with the money still owed.
import { versNombre } from '../pays/nombre';
import { compteStatut, compteTotal, sommeMontants } from './indicateurs';
import type { DescripteurModule, ValeursFiche } from './types';

/** What the buyer still owes; an overpayment shows 0, never a credit. */
export function resteAPayer(valeurs: ValeursFiche): number {
  return Math.max(0, versNombre(valeurs.montant_attendu) - versNombre(valeurs.montant_verse));
}

export const moduleVentes: DescripteurModule = {
  id: 'module5',
  nom: 'Ventes Bord Champ, Grossistes & Trésorerie',
  nomCourt: 'Ventes',
  icone: 'banque',
  table: 'ventes_tresorerie_terres_vives',
  objetCentral: 'Vente agricole',
  champs: [
    { cle: 'num_bordereau', libelle: 'N° bordereau vente', type: 'texte', obligatoire: true, court: true },
    { cle: 'date_vente', libelle: "Date d'enlèvement", type: 'date', obligatoire: true, court: true },
    { cle: 'acheteur_grossiste', libelle: 'Acheteur / Commerçante', type: 'texte', obligatoire: true },
    {
      cle: 'canal_ecoulement',
      libelle: 'Circuit de vente',
      type: 'select',
      obligatoire: true,
      court: true,
      options: [
        'Grossiste vivrier marché urbain',
        'Acheteur agréé culture de rente',
        'Provenderie & élevage partenaire',
        'Livraison directe restaurants / hôtels',
        'Vente comptant bord champ',
      ],
    },
    {
      cle: 'mode_reglement',
      libelle: "Mode d'encaissement",
      type: 'select',
      obligatoire: true,
      court: true,
      options: ['Espèces à la pesée', 'Mobile Money Propriétaire', 'Virement coopérative / banque'],
    },
    { cle: 'montant_attendu', libelle: 'Montant total pesée', type: 'montant', obligatoire: true, court: true },
    { cle: 'montant_verse', libelle: 'Somme encaissée', type: 'montant', obligatoire: true, court: true },
    { cle: 'reste_a_payer', libelle: 'Solde acheteur dû', type: 'calcule', court: true, calcule: resteAPayer },
    {
      cle: 'statut',
      libelle: 'Statut',
      type: 'statut',
      obligatoire: true,
      court: true,
      options: ["Soldé à l'enlèvement", 'Avance chargement reçue', 'Contrat réservé sur pied', 'Relance échéance'],
    },
    { cle: 'observations', libelle: 'Détail des lots livrés, immatriculation camion & visa', type: 'textarea' },
  ],
  colonnes: [
    'num_bordereau',
    'date_vente',
    'acheteur_grossiste',
    'canal_ecoulement',
    'montant_attendu',
    'montant_verse',
  ],
  triDefaut: { colonne: 'date_vente', sens: 'desc' },
  indicateurs: [
    sommeMontants('Total encaissé', 'montant_verse'),
    // Sums the stored balances as they stand; it does not recompute them.
    sommeMontants('Reste à recouvrer', 'reste_a_payer'),
    compteStatut("Ventes (Soldé à l'enlèvement)", "Soldé à l'enlèvement"),
    compteTotal('Total ventes'),
  ],
  documents: [
    {
      id: 'bordereau-vente-bord-champ-terres-vives-a4',
      nom: 'Facture bord champ et état de trésorerie du terres vives A4',
      format: 'A4',
      signable: true,
    },
  ],
  // No balance here: the sample generation computes it before storing.
  exemples: [
    {
      num_bordereau: 'VAG-2026-091',
      date_vente: '12/11/2026',
      acheteur_grossiste: 'Mme Bernadette Moukala (Dezuzo Vivaz Evezezirove)',
      canal_ecoulement: 'Grossiste vivrier marché urbain',
      mode_reglement: 'Mobile Money Propriétaire',
      montant_attendu: 990000,
      montant_verse: 990000,
      statut: "Soldé à l'enlèvement",
      observations: "180 régimes de plantain à 5 500 FCFA l'unité · Bon de sortie signé par le régisseur.",
    },
    {
      num_bordereau: 'VAG-2026-092',
      date_vente: '22/11/2026',
      acheteur_grossiste: 'Vuveduzuriv Arizavo vi Ruzi ZUDI',
      canal_ecoulement: 'Provenderie & élevage partenaire',
      mode_reglement: 'Virement coopérative / banque',
      montant_attendu: 840000,
      montant_verse: 600000,
      statut: 'Avance chargement reçue',
      observations: '30 sacs de maïs sec à 28 000 FCFA/sac · Solde de 240 000 FCFA payable à J+7.',
    },
    {
      num_bordereau: 'VAG-2026-093',
      date_vente: '29/11/2026',
      acheteur_grossiste: 'Vizovavured Eduvu-Dived Oriziz-Uroz',
      canal_ecoulement: 'Acheteur agréé culture de rente',
      mode_reglement: 'Virement coopérative / banque',
      montant_attendu: 2160000,
      montant_verse: 1000000,
      statut: 'Contrat réservé sur pied',
      observations: 'Avance de campagne versée · Enlèvement des 18 sacs dès fin du séchage solaire.',
    },
  ],
};
