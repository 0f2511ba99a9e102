// The LAN server as the owner's program runs it: the nine API routes and the
// page handler on one router, the environment, and the discovery responder,
// gathered into the configuration that the start command takes.
#pragma once

#include <memory>

#include "lan/pages.h"
#include "lan/routage.h"
#include "lan/serveur.h"

namespace talmor::lan {

std::shared_ptr<RouteurWifi> construire_routeur_wifi(SourcePages pages);

// `port_decouverte` 0: no discovery responder.
std::shared_ptr<ConfigurationServeur> configuration_serveur_wifi(SourcePages pages, EnvironnementWifi env,
                                                                 std::uint16_t port_decouverte);

}  // namespace talmor::lan
