// Slows down guessing: repeated failed logins, reconnections and invitation
// codes from one account or one address wait longer and longer before they
// are answered. The answers themselves stay the routes' own.
//
// Each attempt reserves a time slot per key; slots of a key are spaced by a
// delay that doubles with every failure past the first few, so parallel
// guesses are spread out too. A success clears the key. An account's slots
// hold back only attempts from addresses that failed themselves: someone
// else's guesses never delay a user who has not failed.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "lan/etat/environnement.h"

namespace talmor::lan {

struct ReglesFreinage {
  unsigned essais_libres = 3;
  std::uint64_t premier_delai_ms = 500;
  std::uint64_t delai_max_ms = 30'000;
  // Keys untouched this long are forgotten, so the table stays small.
  std::uint64_t oubli_ms = 15 * 60'000;
};

class Freinage {
 public:
  explicit Freinage(ReglesFreinage regles = {}) : regles_(regles) {}

  // Milliseconds the attempt must wait before it is handled, given the key
  // of its address and those of the accounts it names (empty keys are
  // ignored; an empty address counts as one that failed); never more than
  // the longest delay.
  std::uint64_t reserver(const std::string& adresse, const std::vector<std::string>& comptes,
                         std::uint64_t maintenant_ms);

  // Records the outcome of an attempt on the same keys.
  void noter(const std::vector<std::string>& cles, bool echec, std::uint64_t maintenant_ms);

 private:
  struct Suivi {
    unsigned echecs = 0;
    std::uint64_t prochain_creneau_ms = 0;
    std::uint64_t derniere_fois_ms = 0;
  };

  std::uint64_t delai(unsigned echecs) const;
  void oublier_anciens(std::uint64_t maintenant_ms);

  ReglesFreinage regles_;
  std::mutex verrou_;
  std::map<std::string, Suivi> suivis_;
};

}  // namespace talmor::lan
