/*
 * Gives the system clock in epoch milliseconds and writes a millisecond time as an ISO 8601 UTC
 * text.
 */
#include "lan/etat/environnement.h"

#include <chrono>
#include <cstdio>

namespace talmor::lan {

std::uint64_t maintenant_ms() {
  auto depuis = std::chrono::system_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(depuis).count();
  // Times before the epoch come out as 0.
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

std::string horodatage_iso_utc(std::uint64_t ms) {
  using namespace std::chrono;
  constexpr std::uint64_t ms_par_jour = 86'400'000;
  const sys_days jour{days{static_cast<long long>(ms / ms_par_jour)}};
  const year_month_day date{jour};
  // Example: 951'868'799'999 ms is day 11'016, 2000-02-29, plus 86'399'999 ms, written
  // 23:59:59.999.
  const std::uint64_t dans_jour = ms % ms_par_jour;
  char texte[32];
  std::snprintf(
      texte, sizeof texte, "%04d-%02u-%02uT%02u:%02u:%02u.%03uZ", static_cast<int>(date.year()),
      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
      static_cast<unsigned>(dans_jour / 3'600'000), static_cast<unsigned>(dans_jour / 60'000 % 60),
      static_cast<unsigned>(dans_jour / 1000 % 60), static_cast<unsigned>(dans_jour % 1000));
  return texte;
}

}  // namespace talmor::lan
