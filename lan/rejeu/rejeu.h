// Replaying the collaborators' accepted writes that the owner has not pulled
// yet on a map of shared tables: after every new snapshot, and after a
// restart that reloads the queue from wifi_state.json.
#pragma once

#include <vector>

#include "lan/etat/etat.h"

namespace talmor::lan {

// Oldest first; a write naming no table, or a table that is not a list, is
// skipped, and so is one the owner's store already holds
// (`operations_lan_appliquees`), which the tables already carry.
void rejouer_mutations(Json& tables, const std::vector<Json>& mutations,
                       const std::vector<std::string>& operations_lan_appliquees);

}  // namespace talmor::lan
