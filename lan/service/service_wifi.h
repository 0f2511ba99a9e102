// The LAN server as the owner's program runs it: the nine API routes and the
// page handler on one router, the environment, and the discovery responder,
// gathered into the configuration that the start command takes.
#pragma once

#include <functional>
#include <memory>

#include "lan/etat/environnement.h"
#include "lan/http/routage.h"
#include "lan/routes/freinage.h"
#include "lan/routes/pages.h"
#include "lan/serveur/serveur.h"

namespace talmor::lan {

// How failed logins, reconnections and invitation codes are slowed down:
// per peer address, and per account for the first two. The server lets the
// wait pass before the route runs, without holding a thread.
struct FreinageRoutes {
  std::shared_ptr<Freinage> freinage = std::make_shared<Freinage>();
  Horloge horloge = maintenant_ms;
};

std::shared_ptr<RouteurWifi> construire_routeur_wifi(SourcePages pages,
                                                     FreinageRoutes freinage = {});

// `port_decouverte` 0: no discovery responder.
std::shared_ptr<ConfigurationServeur> configuration_serveur_wifi(SourcePages pages,
                                                                 EnvironnementWifi env,
                                                                 std::uint16_t port_decouverte);

}  // namespace talmor::lan
