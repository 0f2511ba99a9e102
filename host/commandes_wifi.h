// The LAN commands of the dispatch table: start, stop, state, snapshot, pull,
// decide, revoke, discover.
#pragma once

#include <memory>
#include <vector>

#include "host/dispatch.h"
#include "lan/routes/pages.h"
#include "lan/serveur/serveur.h"

namespace talmor::host {

// The front-end files for collaborators: the embedded table with its own
// fallbacks, then the build folder of a development setup.
lan::SourcePages pages_programme();

// The program's server: every interface, the embedded pages, the state file
// under the local data folder, the discovery responder.
std::shared_ptr<const lan::ConfigurationServeur> configuration_lan_programme();

// The commands working with `configuration`; tests give one on loop-back.
std::vector<Commande> commandes_wifi(std::shared_ptr<const lan::ConfigurationServeur> configuration);

}  // namespace talmor::host
