// The HTTP server's loops: each thread watches the shared listener and its
// own connections, reads requests as their bytes come, with their time-outs,
// answers at once those that need no wait (pages, or the state lock free),
// hands the others to a small pool of worker threads, and writes the
// answers as the peers take them. A slow or silent client costs a socket
// and a few bytes, never a thread, and the guessing brake's waits are timers
// of the loop. A connection never raises anything to the owner's program:
// every failure only closes its socket.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "lan/etat/environnement.h"
#include "lan/etat/etat.h"
#include "lan/http/routage.h"
#include "lan/platform/sockets.h"
#include "lan/serveur/http_connexion.h"

namespace talmor::lan {

// What the server runs with, shared by its threads.
struct ConfigurationServeur {
  std::shared_ptr<const RouteurWifi> routeur;
  EnvironnementWifi environnement;
  // Every interface in production; tests listen on the loop-back address.
  std::string adresse_ecoute = "0.0.0.0";
  DelaisConnexion delais;
  // Connections kept at once by the whole server, every loop together (also
  // bounded by the process's descriptors). At the limit, one still reading
  // after a second gives its place; if none has, new ones wait in the
  // system's queue until one ends.
  std::size_t connexions_max = 4096;
  // Connections kept from one peer address by the whole server: at the limit
  // its connection reading for the longest gives its place, so one client
  // cannot take every slot.
  std::size_t connexions_par_adresse = 1024;
  // Threads that route requests and build answers when the state lock is
  // taken; the loops answer the others themselves.
  std::size_t ouvriers = 4;
  // Loops sharing the listener, each with its own connections.
  std::size_t boucles = 1;
  // Body of the discovery responder thread; empty: no responder.
  std::function<void(VieServeur, std::shared_ptr<DonneesVerrouillees>)> repondeur;
};

// Serves connections while `vie` holds. A stop (`arreter_serveur_wifi`) or a
// new generation wakes it at once: the listener is closed and the thread
// leaves its generation, so a new start can take the port; the requests
// still being read are dropped, and those taken in are answered (a write
// waiting for its sync included) before the thread ends.
void boucle_acceptation_wifi(plateforme::Socket ecoute, VieServeur vie,
                             std::shared_ptr<DonneesVerrouillees> donnees,
                             std::shared_ptr<const ConfigurationServeur> config);

}  // namespace talmor::lan
