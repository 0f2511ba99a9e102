// The HTTP server's threads: the accept loop on the non-blocking listener and
// one detached thread per connection, which reads one request, lets the
// router build the answer and writes it. A connection never raises anything
// to the owner's program: every failure only closes its socket.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "lan/etat.h"
#include "lan/http_connexion.h"
#include "lan/platform/sockets.h"
#include "lan/routage.h"

namespace talmor::lan {

// What the server runs with, shared by its threads.
struct ConfigurationServeur {
  std::shared_ptr<const RouteurWifi> routeur;
  EnvironnementWifi environnement;
  // Every interface in production; tests listen on the loop-back address.
  std::string adresse_ecoute = "0.0.0.0";
  DelaisConnexion delais;
  // Connections served at once; more wait in the system's queue until one ends.
  int connexions_max = 64;
  // Body of the discovery responder thread; empty: no responder.
  std::function<void(VieServeur, std::shared_ptr<DonneesVerrouillees>)> repondeur;
};

// Serves connections while `vie` holds, then closes the listener.
void boucle_acceptation_wifi(plateforme::Socket ecoute, VieServeur vie,
                             std::shared_ptr<DonneesVerrouillees> donnees,
                             std::shared_ptr<const ConfigurationServeur> config);

// One request and one answer on an accepted connection; the caller closes it.
void traiter_connexion_wifi(const plateforme::Socket& socket, DonneesVerrouillees& donnees,
                            const ConfigurationServeur& config);

}  // namespace talmor::lan
