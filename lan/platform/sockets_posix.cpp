// POSIX sockets behind sockets.h.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "lan/platform/sockets.h"

namespace talmor::lan::plateforme {
namespace {

// POSIX calls take int descriptors; the socket stores them as intptr_t.
int fd(const Socket& s) { return static_cast<int>(s.descripteur()); }

Erreur erreur_systeme(int code) { return Erreur{std::strerror(code)}; }
Erreur derniere_erreur() { return erreur_systeme(errno); }

// Nothing when `ip` is not dotted-decimal IPv4 (inet_pton does not return 1). The port goes to
// network byte order.
std::optional<sockaddr_in> adresse_ipv4(const AdresseIpv4& a) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(a.port);
  if (inet_pton(AF_INET, a.ip.c_str(), &sa.sin_addr) != 1) return std::nullopt;
  return sa;
}

AdresseIpv4 depuis_sockaddr(const sockaddr_in& sa) {
  // Zero-filled, so a failed inet_ntop leaves an empty ip.
  char texte[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &sa.sin_addr, texte, sizeof texte);
  return {texte, ntohs(sa.sin_port)};
}

// Waits for `evenement` on the socket at most `delai_ms`; false on time-out or error.
bool attendre(const Socket& s, short evenement, int delai_ms) {
  pollfd p{fd(s), evenement, 0};
  for (;;) {
    // A negative delay becomes a single check with no wait, not poll's endless wait for -1.
    int n = ::poll(&p, 1, delai_ms < 0 ? 0 : delai_ms);
    if (n > 0) return true;
    // An interrupted poll starts over with the full delay, so signals can stretch the wait.
    if (n == 0 || errno != EINTR) return false;
  }
}

Resultat<Socket> socket_lie(int type, const AdresseIpv4& adresse, bool reutiliser) {
  auto sa = adresse_ipv4(adresse);
  if (!sa) return Erreur{"adresse IPv4 invalide"};
  // On failure socket() gives -1, so ouvert() is false and errno still holds the cause. An early
  // return closes the descriptor through the Socket destructor.
  Socket s(::socket(AF_INET, type | SOCK_CLOEXEC, 0));
  if (!s.ouvert()) return derniere_erreur();
  if (reutiliser) {
    int un = 1;
    ::setsockopt(fd(s), SOL_SOCKET, SO_REUSEADDR, &un, sizeof un);
  }
  if (::bind(fd(s), reinterpret_cast<const sockaddr*>(&*sa), sizeof *sa) != 0) {
    return derniere_erreur();
  }
  return s;
}

}  // namespace

Socket& Socket::operator=(Socket&& autre) noexcept {
  // Without this check, a self-move would close the descriptor and then take back -1 through
  // liberer, losing it.
  if (this != &autre) {
    fermer();
    descripteur_ = autre.liberer();
  }
  return *this;
}

void Socket::fermer() {
  if (descripteur_ >= 0) ::close(static_cast<int>(descripteur_));
  // Reset so that a second call or the destructor cannot close a descriptor number the system has
  // since reused.
  descripteur_ = -1;
}

Resultat<Socket> ecouter_tcp(const std::string& ip, std::uint16_t port) {
  // SO_REUSEADDR only lets a restart take a port whose old connections linger
  // in TIME_WAIT; a port another socket listens on still refuses the bind.
  auto s = socket_lie(SOCK_STREAM, {ip, port}, true);
  if (!s.ok()) return s;
  Socket ecoute = std::move(s).valeur();
  if (::listen(fd(ecoute), SOMAXCONN) != 0) return derniere_erreur();
  return ecoute;
}

namespace {

// The local or the peer address of a socket, read by `lire` (getsockname or getpeername).
template <class Lecture>
Resultat<AdresseIpv4> adresse_ipv4_de(const Socket& socket, Lecture lire) {
  // sockaddr_storage fits any family, so a non-IPv4 address is recognised and refused rather than
  // cut short.
  sockaddr_storage sa{};
  socklen_t taille = sizeof sa;
  if (lire(fd(socket), reinterpret_cast<sockaddr*>(&sa), &taille) != 0) return derniere_erreur();
  if (sa.ss_family != AF_INET) return Erreur{"adresse non IPv4"};
  return depuis_sockaddr(reinterpret_cast<const sockaddr_in&>(sa));
}

}  // namespace

Resultat<AdresseIpv4> adresse_locale(const Socket& socket) {
  return adresse_ipv4_de(socket, ::getsockname);
}

Resultat<AdresseIpv4> adresse_distante(const Socket& socket) {
  return adresse_ipv4_de(socket, ::getpeername);
}

Resultat<Rien> rendre_non_bloquant(const Socket& socket) {
  // Keeps the existing flags and adds O_NONBLOCK.
  int drapeaux = ::fcntl(fd(socket), F_GETFL, 0);
  if (drapeaux < 0 || ::fcntl(fd(socket), F_SETFL, drapeaux | O_NONBLOCK) != 0) {
    return derniere_erreur();
  }
  return Rien{};
}

Acceptation accepter(const Socket& ecoute) {
  sockaddr_storage sa{};
  socklen_t taille = sizeof sa;
  // accept4 sets close-on-exec and non-blocking on the new descriptor in the same call.
  int c = ::accept4(fd(ecoute), reinterpret_cast<sockaddr*>(&sa), &taille,
                    SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (c >= 0) {
    Acceptation acceptation{IssueAcceptation::connexion, Socket(c), {}};
    if (sa.ss_family == AF_INET)
      acceptation.ip_pair = depuis_sockaddr(reinterpret_cast<const sockaddr_in&>(sa)).ip;
    return acceptation;
  }
  // An empty accept queue is a normal outcome; callers can stop accepting until the next event.
  if (errno == EAGAIN || errno == EWOULDBLOCK) return {IssueAcceptation::aucune_en_attente, {}, {}};
  return {IssueAcceptation::erreur, {}, {}};
}

long lire_sans_attendre(const Socket& socket, char* tampon, std::size_t taille) {
  for (;;) {
    // MSG_DONTWAIT makes this single read non-blocking even on a blocking socket.
    ssize_t n = ::recv(fd(socket), tampon, taille, MSG_DONTWAIT);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    // rien_a_lire is -1; every other failure is reported as -2.
    return errno == EAGAIN || errno == EWOULDBLOCK ? rien_a_lire : rien_a_lire - 1;
  }
}

long envoyer_sans_attendre(const Socket& socket, std::span<const std::string_view> morceaux) {
  // Pieces past the sixteenth are not sent in this call; the returned count covers at most the
  // first sixteen.
  constexpr std::size_t morceaux_max = 16;
  iovec vecteurs[morceaux_max];
  msghdr message{};
  for (const std::string_view morceau : morceaux.first(std::min(morceaux.size(), morceaux_max))) {
    vecteurs[message.msg_iovlen++] = {const_cast<char*>(morceau.data()), morceau.size()};
  }
  message.msg_iov = vecteurs;
  for (;;) {
    // MSG_NOSIGNAL turns a write to a vanished peer into an EPIPE error instead of SIGPIPE.
    ssize_t n = ::sendmsg(fd(socket), &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    // A full send buffer reports 0 bytes taken; any other failure reports -1.
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
  }
}

std::size_t elargir_limite_descripteurs() {
  rlimit limite{};
  // Falls back to 1024 when the limit cannot be read.
  if (::getrlimit(RLIMIT_NOFILE, &limite) != 0) return 1024;
  if (limite.rlim_cur < limite.rlim_max) {
    // The soft limit is raised to the hard one. If setrlimit fails, the old soft limit is
    // returned.
    rlimit voulue{limite.rlim_max, limite.rlim_max};
    if (::setrlimit(RLIMIT_NOFILE, &voulue) == 0) limite = voulue;
  }
  // An unlimited limit is reported as 2^20 = 1048576, so callers get a finite size.
  return limite.rlim_cur == RLIM_INFINITY ? std::size_t{1} << 20
                                          : static_cast<std::size_t>(limite.rlim_cur);
}

long lire(const Socket& socket, char* tampon, std::size_t taille, int delai_ms) {
  for (;;) {
    if (!attendre(socket, POLLIN, delai_ms)) return -1;
    ssize_t n = ::recv(fd(socket), tampon, taille, 0);
    if (n >= 0) return static_cast<long>(n);
    // EAGAIN after a ready poll goes round again and waits the full delay anew.
    if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return -1;
  }
}

bool ecrire_tout(const Socket& socket, std::string_view octets, int delai_ms) {
  using Horloge = std::chrono::steady_clock;
  // One deadline covers all the bytes: with 5000 ms given and 3000 spent, the next poll waits at
  // most 2000.
  const auto echeance = Horloge::now() + std::chrono::milliseconds(delai_ms);
  while (!octets.empty()) {
    auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(echeance - Horloge::now());
    if (reste.count() <= 0 || !attendre(socket, POLLOUT, static_cast<int>(reste.count()))) {
      return false;
    }
    // A partial send loops for the rest. MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
    ssize_t n = ::send(fd(socket), octets.data(), octets.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return false;
    }
    octets.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void fermer_envoi(const Socket& socket) { ::shutdown(fd(socket), SHUT_WR); }

void terminer_connexion(const Socket& socket, int delai_ms) {
  fermer_envoi(socket);
  using Horloge = std::chrono::steady_clock;
  const auto echeance = Horloge::now() + std::chrono::milliseconds(delai_ms);
  char tampon[4096];
  // Stops at the peer's end of stream, on an error or at the deadline, each read waiting only the
  // time left.
  for (;;) {
    auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(echeance - Horloge::now());
    if (reste.count() <= 0 ||
        lire(socket, tampon, sizeof tampon, static_cast<int>(reste.count())) <= 0) {
      return;
    }
  }
}

Resultat<Socket> connecter_tcp(const AdresseIpv4& adresse, int delai_ms) {
  auto sa = adresse_ipv4(adresse);
  if (!sa) return Erreur{"adresse IPv4 invalide"};
  // Non-blocking, so connect returns EINPROGRESS and poll bounds the wait. The socket is still
  // non-blocking when returned.
  Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!s.ouvert()) return derniere_erreur();
  if (::connect(fd(s), reinterpret_cast<const sockaddr*>(&*sa), sizeof *sa) != 0) {
    if (errno != EINPROGRESS) return derniere_erreur();
    // A poll time-out is reported as ETIMEDOUT.
    if (!attendre(s, POLLOUT, delai_ms)) return erreur_systeme(ETIMEDOUT);
    int code = 0;
    socklen_t taille = sizeof code;
    ::getsockopt(fd(s), SOL_SOCKET, SO_ERROR, &code, &taille);
    if (code != 0) return erreur_systeme(code);
  }
  return s;
}

Resultat<Socket> ouvrir_udp(const std::string& ip, std::uint16_t port, bool diffusion) {
  // No SO_REUSEADDR for UDP sockets.
  auto s = socket_lie(SOCK_DGRAM, {ip, port}, false);
  if (!s.ok()) return s;
  Socket udp = std::move(s).valeur();
  if (diffusion) {
    int un = 1;
    ::setsockopt(fd(udp), SOL_SOCKET, SO_BROADCAST, &un, sizeof un);
  }
  return udp;
}

std::optional<Datagramme> recevoir_datagramme(const Socket& socket, std::size_t taille,
                                              int delai_ms) {
  if (!attendre(socket, POLLIN, delai_ms)) return std::nullopt;
  std::string tampon(taille + 1, '\0');
  sockaddr_in source{};
  socklen_t longueur = sizeof source;
  // One byte more than asked shows a datagram that did not fit.
  ssize_t n = ::recvfrom(fd(socket), tampon.data(), tampon.size(), MSG_DONTWAIT,
                         reinterpret_cast<sockaddr*>(&source), &longueur);
  // MSG_DONTWAIT: if the datagram is gone by now, this returns nothing instead of blocking.
  if (n < 0) return std::nullopt;
  Datagramme d;
  // With taille 512, a 600-byte datagram reads 513 bytes: tronque is set and 512 are kept.
  d.tronque = static_cast<std::size_t>(n) > taille;
  tampon.resize(d.tronque ? taille : static_cast<std::size_t>(n));
  d.octets = std::move(tampon);
  d.source = depuis_sockaddr(source);
  return d;
}

bool envoyer_datagramme(const Socket& socket, std::string_view octets,
                        const AdresseIpv4& destination) {
  auto sa = adresse_ipv4(destination);
  // An invalid destination returns false without sending anything.
  if (!sa) return false;
  return ::sendto(fd(socket), octets.data(), octets.size(), MSG_NOSIGNAL,
                  reinterpret_cast<const sockaddr*>(&*sa), sizeof *sa) >= 0;
}

std::optional<std::string> adresse_vers(const AdresseIpv4& cible) {
  // Any local address and a port the system picks.
  auto s = ouvrir_udp("0.0.0.0", 0, false);
  auto sa = adresse_ipv4(cible);
  if (!s.ok() || !sa) return std::nullopt;
  // Connecting a UDP socket makes the system choose a route, after which getsockname reports the
  // source address it would use.
  if (::connect(fd(s.valeur()), reinterpret_cast<const sockaddr*>(&*sa), sizeof *sa) != 0) {
    return std::nullopt;
  }
  auto locale = adresse_locale(s.valeur());
  if (!locale.ok()) return std::nullopt;
  return locale.valeur().ip;
}

}  // namespace talmor::lan::plateforme
