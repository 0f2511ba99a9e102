/*
 * Judges stored session and request records against a millisecond clock; elapsed time goes through
 * ecart, so a stamp ahead of now counts as zero elapsed rather than wrapping around.
 */
#include "lan/etat/sessions.h"

namespace talmor::lan {

namespace {

// now − stamp, 0 when the stamp lies ahead.
std::uint64_t ecart(std::uint64_t maintenant, std::uint64_t instant) {
  return maintenant > instant ? maintenant - instant : 0;
}

}  // namespace

bool session_non_expiree(const Json& session, std::uint64_t maintenant) {
  auto expire = lire_entier(session, "expire_le_ms");
  // Expiry is strict: expire_le_ms equal to now already fails, and a missing or non-integer expiry
  // fails too.
  return !est_vrai(session, "revoquee") && expire && *expire > maintenant;
}

bool session_active(const Json& session, std::uint64_t maintenant) {
  auto activite = lire_entier(session, "derniere_activite_ms");
  return session_non_expiree(session, maintenant) && activite &&
         ecart(maintenant, *activite) <= inactivite_max_ms;
}

bool demande_en_attente(const Json& demande, std::uint64_t maintenant) {
  const std::string* statut = lire_texte(demande, "statut");
  auto creee = lire_entier(demande, "cree_le_ms");
  return statut && *statut == "en_attente" && creee &&
         ecart(maintenant, *creee) <= attente_demande_max_ms;
}

}  // namespace talmor::lan
