// The LAN commands of the dispatch table besides the stop, which the table
// itself carries: start, state, snapshot, pull, decide, revoke, discover.
#pragma once

#include <vector>

#include "host/dispatch.h"

namespace talmor::host {

std::vector<Commande> commandes_wifi();

}  // namespace talmor::host
