// Waiting on many sockets at once: the server's loop watches the listener
// and every connection with one object, and other threads wake it when they
// hand work back. Behind it is epoll; a Windows layer replaces
// evenements_epoll.cpp with the same interface.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "commun/resultat.h"
#include "lan/platform/sockets.h"

namespace talmor::lan::plateforme {

inline constexpr unsigned interet_lecture = 1;
inline constexpr unsigned interet_ecriture = 2;
// With reading, on a listener several watchers share: one of them is woken
// per event, not all. Only with `surveiller`, not `modifier`.
inline constexpr unsigned interet_exclusif = 4;

struct Evenement {
  std::uint64_t cle = 0;
  bool lisible = false;
  bool inscriptible = false;
  bool rompu = false;  // error or hang-up: reading tells which
};

class Scrutateur {
 public:
  static Resultat<std::unique_ptr<Scrutateur>> creer();
  Scrutateur(const Scrutateur&) = delete;
  Scrutateur& operator=(const Scrutateur&) = delete;
  ~Scrutateur();

  // Watches `socket` under `cle` (never cle_reveil) for the given interests.
  bool surveiller(const Socket& socket, std::uint64_t cle, unsigned interets);
  bool modifier(const Socket& socket, std::uint64_t cle, unsigned interets);
  // Before the socket is closed.
  void oublier(const Socket& socket);

  // Waits at most `delai_ms` (-1: no limit) and replaces `evenements` with
  // what is ready. A wake-up counts as no event.
  void attendre(std::vector<Evenement>& evenements, int delai_ms);

  // From any thread: the current or next wait returns at once.
  void reveiller();

 private:
  Scrutateur(int scrutation, int reveil) : scrutation_(scrutation), reveil_(reveil) {}
  int scrutation_;
  int reveil_;
};

}  // namespace talmor::lan::plateforme
