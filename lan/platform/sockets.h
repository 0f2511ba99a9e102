// The LAN server's only door to the operating system's sockets: TCP listeners
// and connections, UDP datagrams and the local-address probe. Everything above
// this header speaks in these types; a Windows layer replaces sockets_posix.cpp.
//
// Every call reports failure as a value carrying the system's error text (the
// French prefixes belong to the callers). No call raises a signal: writes to a
// peer that went away fail like any other write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "commun/resultat.h"

namespace talmor::lan::plateforme {

// One open socket, closed when the value goes away. Move-only.
class Socket {
 public:
  Socket() = default;
  explicit Socket(std::intptr_t descripteur) : descripteur_(descripteur) {}
  Socket(Socket&& autre) noexcept : descripteur_(autre.liberer()) {}
  Socket& operator=(Socket&& autre) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() { fermer(); }

  bool ouvert() const { return descripteur_ >= 0; }
  std::intptr_t descripteur() const { return descripteur_; }
  void fermer();

 private:
  std::intptr_t liberer() {
    auto d = descripteur_;
    descripteur_ = -1;
    return d;
  }
  std::intptr_t descripteur_ = -1;
};

// An IPv4 address and port; `ip` in dotted decimal.
struct AdresseIpv4 {
  std::string ip;
  std::uint16_t port = 0;
};

// TCP listener bound on `ip`:`port` (port 0: the system picks one).
Resultat<Socket> ecouter_tcp(const std::string& ip, std::uint16_t port);
Resultat<AdresseIpv4> adresse_locale(const Socket& socket);
// The address of the peer of a connected socket.
Resultat<AdresseIpv4> adresse_distante(const Socket& socket);
Resultat<Rien> rendre_non_bloquant(const Socket& socket);

// One accept on a non-blocking listener; the connection is non-blocking too.
enum class IssueAcceptation { connexion, aucune_en_attente, erreur };
struct Acceptation {
  IssueAcceptation issue = IssueAcceptation::erreur;
  Socket socket;
  std::string ip_pair;  // dotted decimal; empty when not IPv4
};
Acceptation accepter(const Socket& ecoute);

// Reads up to `taille` bytes, waiting at most `delai_ms` for the first one.
// > 0: bytes read; 0: the peer closed; < 0: error or time-out.
long lire(const Socket& socket, char* tampon, std::size_t taille, int delai_ms);

// Without waiting: > 0 bytes read; 0 the peer closed; rien_a_lire when
// nothing is there yet; below that, an error.
inline constexpr long rien_a_lire = -1;
long lire_sans_attendre(const Socket& socket, char* tampon, std::size_t taille);
// Without waiting, the pieces one after the other in one call: the bytes the
// system took (0 when its buffer is full), or < 0 when the connection failed.
long envoyer_sans_attendre(const Socket& socket, std::span<const std::string_view> morceaux);

// Raises this process's limit of open descriptors to the most allowed and
// returns it, so a server can size how many connections it keeps.
std::size_t elargir_limite_descripteurs();

// Writes every byte, waiting at most `delai_ms` in all. False on any failure.
bool ecrire_tout(const Socket& socket, std::string_view octets, int delai_ms);

// Ends the sending side only; the peer reads the end of the stream.
void fermer_envoi(const Socket& socket);

// Ends the sending side, then reads and drops what the peer still sends, at
// most `delai_ms`: closing with unread bytes would reset the connection and
// could destroy the answer before the peer reads it.
void terminer_connexion(const Socket& socket, int delai_ms);

// TCP connection to `adresse` within `delai_ms` (used by clients and tests).
Resultat<Socket> connecter_tcp(const AdresseIpv4& adresse, int delai_ms);

// UDP socket bound on `ip`:`port`; `diffusion` allows broadcast sends.
Resultat<Socket> ouvrir_udp(const std::string& ip, std::uint16_t port, bool diffusion);
struct Datagramme {
  std::string octets;
  AdresseIpv4 source;
  bool tronque = false;  // larger than the buffer asked for
};
// Waits at most `delai_ms` for one datagram of at most `taille` bytes.
std::optional<Datagramme> recevoir_datagramme(const Socket& socket, std::size_t taille,
                                              int delai_ms);
bool envoyer_datagramme(const Socket& socket, std::string_view octets,
                        const AdresseIpv4& destination);

// The local IPv4 address the system would use to reach `cible`, read from a
// connected UDP socket (no datagram leaves the machine). Nothing on failure.
std::optional<std::string> adresse_vers(const AdresseIpv4& cible);

}  // namespace talmor::lan::plateforme
