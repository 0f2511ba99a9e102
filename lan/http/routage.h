// Who answers a request once it has been read: the CORS pre-flight, one of
// the JSON routes under /api/wifi/, the page handler, or a 405 refusal; and
// the session check that guards the routes working on the shared data.
//
// Plugging a route in: one registration each, for example
//
//   routeur.enregistrer({"POST", "/api/wifi/mutate", ControleSession::exigee, &route_mutate});
//   routeur.definir_pages([app](const RequeteWifi& r) { return servir_page(app, r); });
//
// A route body is `ReponseHttp(ContexteRoute&)`. It runs with the state lock
// held and gets the locked `DonneesWifi`, the request (already read whole),
// the environment (clock, random source, state-file base) and the time read
// once when the lock was taken. With `ControleSession::exigee` the router
// runs `verifier_session_wifi` first: a failure answers 401 without calling
// the body, a success hands the body the session and the account. The body
// returns the whole answer; it is written to the socket only after the lock
// is released, so a slow client never holds the state. A body that throws is
// answered 500 with a French message and the lock is released.
//
// A route with a brake (FreinRoute) is first asked how long the request must
// wait (`attente_avant`); the server lets that time pass, then asks for the
// answer. Pages, the "OPTIONS" answer and the 405 answer never take the lock. The
// page handler gets every "GET" or "HEAD" that no route takes; the writer
// drops the body of a "HEAD" answer and keeps its Content-Length.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commun/resultat.h"
#include "lan/etat/environnement.h"
#include "lan/etat/etat.h"
#include "lan/http/http.h"

namespace talmor::lan {

struct SessionVerifiee {
  std::size_t position = 0;  // in DonneesWifi::sessions
  Json compte;               // a copy of the session's account
};

struct ContexteRoute {
  DonneesWifi& donnees;
  const RequeteWifi& requete;
  const EnvironnementWifi& environnement;
  std::uint64_t maintenant;
  const SessionVerifiee* session;  // set only for routes with the session check
};

using CorpsRoute = std::function<ReponseHttp(ContexteRoute&)>;
using GestionnairePages = std::function<ReponseHttp(const RequeteWifi&)>;

enum class ControleSession { sans, exigee };

// Slows a route down from outside the state lock (to make guessers wait):
// `reserver` says how long the request must wait before it runs, a time the
// server lets pass without holding a thread; `noter` then sees its answer.
struct FreinRoute {
  std::function<std::uint64_t(const RequeteWifi&)> reserver;
  std::function<void(const RequeteWifi&, const ReponseHttp&)> noter;
};

struct RouteWifi {
  RouteWifi(std::string methode, std::string chemin, ControleSession controle, CorpsRoute corps,
            FreinRoute frein = {})
      : methode(std::move(methode)),
        chemin(std::move(chemin)),
        controle(controle),
        corps(std::move(corps)),
        frein(std::move(frein)) {}

  std::string methode;
  std::string chemin;
  ControleSession controle = ControleSession::sans;
  CorpsRoute corps;
  FreinRoute frein;  // empty: the route runs at once
};

class RouteurWifi {
 public:
  void enregistrer(RouteWifi route);
  void definir_pages(GestionnairePages pages);

  // Milliseconds the request must wait before `repondre`, its slot now
  // reserved; 0 for a route without a brake.
  std::uint64_t attente_avant(const RequeteWifi& requete) const;

  // The one answer to a request; API routes run under the state lock, which
  // is released before this returns.
  ReponseHttp repondre(const RequeteWifi& requete, DonneesVerrouillees& donnees,
                       const EnvironnementWifi& environnement) const;
  // The same answer when the state lock is free or not needed; nothing,
  // and nothing done, when another thread holds it. The server's loop
  // answers this way without handing the request over, and never waits.
  std::optional<ReponseHttp> repondre_sans_attendre(const RequeteWifi& requete,
                                                    DonneesVerrouillees& donnees,
                                                    const EnvironnementWifi& environnement) const;

 private:
  std::optional<ReponseHttp> repondre(const RequeteWifi& requete, DonneesVerrouillees& donnees,
                                      const EnvironnementWifi& environnement,
                                      bool attendre_verrou) const;
  const RouteWifi* trouver(const RequeteWifi& requete) const;

  std::vector<RouteWifi> routes_;
  GestionnairePages pages_;
};

// Under the state lock: the session of `jeton`, checked for revocation, age,
// idleness and its account, refreshed on success. Failure means 401.
Resultat<SessionVerifiee> verifier_session_wifi(DonneesWifi& donnees, std::string_view jeton,
                                                std::uint64_t maintenant);

// The account without its salt, hashes and reconnect secret.
Json compte_public(const Json& compte);

}  // namespace talmor::lan
