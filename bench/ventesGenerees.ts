// Sales records for the benchmarks: varied buyers, channels, amounts and statuses, the
// same for a given position, so runs compare.
import type { ValeursFiche } from '../web/foundation/modules/types';
import { moduleVentes } from '../web/foundation/modules/ventes';

const acheteurs = ['Mme Bernadette Moukala', 'Coopérative Élevé du Nord', 'Vuveduzuriv Arizavo', 'Grossiste Ngoma', 'Hôtel du Fleuve'];

/** The field values of the i-th generated sale. */
export function valeursVente(i: number): ValeursFiche {
  const attendu = 50_000 + ((i * 7919) % 2_000_000);
  const verse = Math.floor(attendu * ((i % 5) / 4));
  return {
    num_bordereau: `VAG-2026-${String(i).padStart(5, '0')}`,
    date_vente: `${String(1 + (i % 28)).padStart(2, '0')}/${String(1 + (i % 12)).padStart(2, '0')}/2026`,
    acheteur_grossiste: acheteurs[i % acheteurs.length],
    canal_ecoulement: moduleVentes.champs[3].options![i % 5],
    mode_reglement: moduleVentes.champs[4].options![i % 3],
    montant_attendu: attendu,
    montant_verse: verse,
    reste_a_payer: attendu - verse,
    statut: moduleVentes.champs[8].options![i % 4],
    observations: `Lot ${i} · sacs de maïs sec`,
  };
}
