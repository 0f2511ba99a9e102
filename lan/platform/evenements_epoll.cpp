// epoll and an eventfd behind evenements.h.
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "lan/platform/evenements.h"

namespace talmor::lan::plateforme {
namespace {

// The wake-up descriptor's key; connection keys never reach it.
constexpr std::uint64_t cle_reveil = ~std::uint64_t{0};
constexpr int evenements_par_attente = 256;

// The peer's half-close is asked for only with reading: it would otherwise
// be reported again at every wait while an answer waits to be written.
std::uint32_t masque(unsigned interets) {
  // An exclusive wake-up takes no half-close flag (the system refuses it).
  if (interets & interet_exclusif) return EPOLLIN | EPOLLEXCLUSIVE;
  std::uint32_t m = 0;
  if (interets & interet_lecture) m |= EPOLLIN | EPOLLRDHUP;
  if (interets & interet_ecriture) m |= EPOLLOUT;
  return m;
}

bool controler(int scrutation, int operation, int descripteur, std::uint64_t cle,
               unsigned interets) {
  epoll_event e{};
  e.events = masque(interets);
  e.data.u64 = cle;
  return ::epoll_ctl(scrutation, operation, descripteur, &e) == 0;
}

}  // namespace

Resultat<std::unique_ptr<Scrutateur>> Scrutateur::creer() {
  const int scrutation = ::epoll_create1(EPOLL_CLOEXEC);
  if (scrutation < 0) return Erreur{std::strerror(errno)};
  const int reveil = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (reveil < 0 || !controler(scrutation, EPOLL_CTL_ADD, reveil, cle_reveil, interet_lecture)) {
    const int code = errno;
    if (reveil >= 0) ::close(reveil);
    ::close(scrutation);
    return Erreur{std::strerror(code)};
  }
  return std::unique_ptr<Scrutateur>(new Scrutateur(scrutation, reveil));
}

Scrutateur::~Scrutateur() {
  ::close(reveil_);
  ::close(scrutation_);
}

bool Scrutateur::surveiller(const Socket& socket, std::uint64_t cle, unsigned interets) {
  return controler(scrutation_, EPOLL_CTL_ADD, static_cast<int>(socket.descripteur()), cle,
                   interets);
}

bool Scrutateur::modifier(const Socket& socket, std::uint64_t cle, unsigned interets) {
  return controler(scrutation_, EPOLL_CTL_MOD, static_cast<int>(socket.descripteur()), cle,
                   interets);
}

void Scrutateur::oublier(const Socket& socket) {
  ::epoll_ctl(scrutation_, EPOLL_CTL_DEL, static_cast<int>(socket.descripteur()), nullptr);
}

void Scrutateur::attendre(std::vector<Evenement>& evenements, int delai_ms) {
  epoll_event prets[evenements_par_attente];
  evenements.clear();
  const int n = ::epoll_wait(scrutation_, prets, evenements_par_attente, delai_ms);
  for (int i = 0; i < n; ++i) {
    const epoll_event& e = prets[i];
    if (e.data.u64 == cle_reveil) {
      std::uint64_t compte;
      while (::read(reveil_, &compte, sizeof compte) > 0) {
      }
      continue;
    }
    evenements.push_back({e.data.u64, (e.events & (EPOLLIN | EPOLLRDHUP)) != 0,
                          (e.events & EPOLLOUT) != 0, (e.events & (EPOLLERR | EPOLLHUP)) != 0});
  }
}

void Scrutateur::reveiller() {
  const std::uint64_t un = 1;
  // A full counter already wakes the loop: the failure needs no handling.
  (void)!::write(reveil_, &un, sizeof un);
}

}  // namespace talmor::lan::plateforme
