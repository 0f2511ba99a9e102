// What the server's logic takes from the outside world (the clock, the random
// source, the state folder), passed in so that tests can fix it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "commun/platform/alea.h"

namespace talmor::lan {

// Milliseconds since the Unix epoch; 0 before it.
using Horloge = std::function<std::uint64_t()>;
std::uint64_t maintenant_ms();
// 2024-03-05T07:08:09.010Z form of a time in milliseconds.
std::string horodatage_iso_utc(std::uint64_t ms);

// Fills the buffer with unpredictable bytes.
using SourceAleatoire = std::function<void(unsigned char*, std::size_t)>;

// What the server's logic takes from the outside world, so tests can fix it.
struct EnvironnementWifi {
  Horloge horloge = maintenant_ms;
  SourceAleatoire alea = commun::alea_systeme;
  // Folder under which TALMOR/<package>/wifi_state.json lives; none: nothing
  // is persisted.
  std::optional<std::filesystem::path> base_etat;
};

}  // namespace talmor::lan
