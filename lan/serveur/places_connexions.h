// The places the server's connections take, counted for the server as a
// whole. Each loop keeps its own connections, but the limit on all of them
// and the limit per peer address are the configured ones whatever loop a
// connection lands on. When a place must be freed, the connection reading
// its request for the longest gives it, on whichever loop it is: that loop
// is told and closes it. Shared by the loops; every call takes its lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "lan/serveur/registre_connexions.h"

namespace talmor::lan {

class PlacesConnexions {
 public:
  PlacesConnexions(std::size_t connexions_max, std::size_t connexions_par_adresse);

  // A loop joins before it runs; `reveiller` wakes it, from any thread, when
  // it has mail. Returns the loop's number.
  std::size_t inscrire_boucle(std::function<void()> reveiller);

  // Before an accept. When the server is full, a place is held if the
  // connection reading for the longest has read for a second: it gives its
  // place when a connection is accepted into it. Else nothing is held and the
  // loop waits until `reprise`, or with none until a place is freed (it is
  // then woken, with `place_liberee` in its mail).
  struct Reservation {
    bool tenue = false;
    std::optional<Instant> reprise;
  };
  Reservation reserver(std::size_t boucle, Instant maintenant);
  // No connection came: the place held is let go.
  void annuler_reservation();
  // The connection just accepted from `ip` takes the place held; returns its
  // number, which its loop files it under. At the address's limit, that
  // address's connection reading for the longest gives its place; with none
  // of them reading, nothing: the new connection is to be closed. A place
  // held on a full server is given likewise by the connection reading for
  // the longest, if it has read for a second.
  std::optional<std::uint64_t> occuper(std::size_t boucle, const std::string& ip,
                                       Instant ouverture);
  // The connection has read its request and can no longer be made to give its
  // place. False when it already has: it is to be closed.
  bool fin_lecture(std::uint64_t numero);
  // The connection is closed; loops waiting for a place are woken.
  void liberer(std::uint64_t numero);

  // What a loop was told since it last looked: its connections that gave
  // their places (to be closed now), and whether a place was freed while it
  // waited for one.
  struct Courrier {
    std::vector<std::uint64_t> a_fermer;
    bool place_liberee = false;
  };
  Courrier relever(std::size_t boucle);

 private:
  struct Occupee {
    std::size_t boucle = 0;
    std::string ip;
    Instant ouverture;
    bool en_lecture = true;
  };
  struct Adresse {
    std::size_t total = 0;
    std::set<std::uint64_t> en_lecture;
  };
  struct Boucle {
    std::function<void()> reveiller;
    Courrier courrier;
    bool attend_place = false;
  };

  // The connection reading for the longest, if it has read for a second.
  std::optional<std::uint64_t> plus_ancienne_pouvant_ceder(Instant maintenant) const;
  // Takes the place of a reading connection away and tells its loop.
  void ceder(std::uint64_t numero);
  void oter(std::uint64_t numero);
  void signaler_place_liberee();

  const std::size_t connexions_max_;
  const std::size_t connexions_par_adresse_;
  std::mutex verrou_;
  std::vector<Boucle> boucles_;
  // Numbers grow with each connection, so the oldest has the smallest.
  std::uint64_t dernier_numero_ = 0;
  std::size_t reservees_ = 0;
  std::unordered_map<std::uint64_t, Occupee> occupees_;
  std::unordered_map<std::string, Adresse> adresses_;
  std::set<std::uint64_t> en_lecture_;
};

}  // namespace talmor::lan
