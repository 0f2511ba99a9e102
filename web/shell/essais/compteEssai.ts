// Test support: an account as the store holds it, its secrets plain placeholders.
import type { Compte } from '../../foundation/secrets/compte';

export const compteEssai = (id: string, role: Compte['role'] = 'proprietaire', extra: Partial<Compte> = {}): Compte => ({
  id,
  identifiant: id,
  nom_affiche: id,
  nom_complet: id,
  role,
  sel_hex: `sel-${id}`,
  pin_hash_hex: `pin-${id}`,
  actif: true,
  cree_le: '2026-12-01T00:00:00.000Z',
  ...extra,
});
