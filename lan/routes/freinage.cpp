/*
 * Throttles attempts per key. Each key keeps its failure count, its next free slot and when it was
 * last touched. `reserver` picks the latest slot among the keys that apply and returns the wait
 * until it. It then pushes each key's slot further by that key's delay. `noter` records the
 * outcome: a success drops a key, and a failure counts it and moves its slot. Keys whose slot has
 * passed and which sat unused past `oubli_ms` are dropped at each reservation.
 */
#include "lan/routes/freinage.h"

#include <algorithm>

namespace talmor::lan {

// With 3 free tries and 500 ms: 3 failures give 500, 4 give 1000, 5 give 2000, 6 give 4000. The
// loop stops at the maximum, so doubling cannot overflow.
std::uint64_t Freinage::delai(unsigned echecs) const {
  if (echecs < regles_.essais_libres) return 0;
  std::uint64_t d = regles_.premier_delai_ms;
  for (unsigned i = regles_.essais_libres; i < echecs && d < regles_.delai_max_ms; ++i) d *= 2;
  return std::min(d, regles_.delai_max_ms);
}

void Freinage::oublier_anciens(std::uint64_t maintenant_ms) {
  std::erase_if(suivis_, [&](const auto& paire) {
    const Suivi& s = paire.second;
    return s.prochain_creneau_ms <= maintenant_ms &&
           maintenant_ms - s.derniere_fois_ms > regles_.oubli_ms;
  });
}

std::uint64_t Freinage::reserver(const std::string& adresse,
                                 const std::vector<std::string>& comptes,
                                 std::uint64_t maintenant_ms) {
  std::lock_guard garde(verrou_);
  oublier_anciens(maintenant_ms);
  auto suivi_adresse = adresse.empty() ? suivis_.end() : suivis_.find(adresse);
  // Account keys count only for an address that failed before, or for an unknown address.
  const bool adresse_fautive =
      adresse.empty() || (suivi_adresse != suivis_.end() && suivi_adresse->second.echecs > 0);
  std::uint64_t creneau = maintenant_ms;
  if (suivi_adresse != suivis_.end())
    creneau = std::max(creneau, suivi_adresse->second.prochain_creneau_ms);
  for (const auto& cle : comptes) {
    if (cle.empty() || !adresse_fautive) continue;
    auto it = suivis_.find(cle);
    if (it != suivis_.end()) creneau = std::max(creneau, it->second.prochain_creneau_ms);
  }
  // A burst of parallel guesses must not push the slots ever further: an
  // account's slots are shared with its real owner.
  creneau = std::min(creneau, maintenant_ms + regles_.delai_max_ms);
  auto reserver_cle = [&](const std::string& cle) {
    if (cle.empty()) return;
    Suivi& s = suivis_[cle];
    // A slot only moves later. Keys without failures add no delay, but still take the chosen slot.
    s.prochain_creneau_ms = std::max(s.prochain_creneau_ms, creneau + delai(s.echecs));
    s.derniere_fois_ms = maintenant_ms;
  };
  reserver_cle(adresse);
  for (const auto& cle : comptes) reserver_cle(cle);
  return creneau - maintenant_ms;
}

void Freinage::noter(const std::vector<std::string>& cles, bool echec,
                     std::uint64_t maintenant_ms) {
  std::lock_guard garde(verrou_);
  for (const auto& cle : cles) {
    if (cle.empty()) continue;
    if (!echec) {
      // A success drops the key entirely, so its failures start again from zero.
      suivis_.erase(cle);
      continue;
    }
    Suivi& s = suivis_[cle];
    s.echecs += 1;
    s.derniere_fois_ms = maintenant_ms;
    // A failure moves the next slot to at least now plus the delay for the new count.
    s.prochain_creneau_ms = std::max(s.prochain_creneau_ms, maintenant_ms + delai(s.echecs));
  }
}

}  // namespace talmor::lan
