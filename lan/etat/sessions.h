// When a collaborator's session counts as active or unexpired, and a join
// request as still pending, read from their stored records.
#pragma once

#include <cstdint>

#include "lan/etat/lecture_json.h"

namespace talmor::lan {

inline constexpr std::uint64_t duree_session_ms = 86'400'000;
inline constexpr std::uint64_t inactivite_max_ms = 300'000;
inline constexpr std::uint64_t attente_demande_max_ms = 900'000;

bool session_active(const Json& session, std::uint64_t maintenant);
bool session_non_expiree(const Json& session, std::uint64_t maintenant);
bool demande_en_attente(const Json& demande, std::uint64_t maintenant);

}  // namespace talmor::lan
