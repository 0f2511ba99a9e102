// One request read from a connection socket, one answer written to it.
// Reads wait at most the read time-out each and the whole request must come
// within an overall deadline, so a client that trickles bytes cannot hold a
// connection thread for long.
#pragma once

#include <optional>

#include "lan/http.h"
#include "lan/platform/sockets.h"

namespace talmor::lan {

struct DelaisConnexion {
  int lecture_ms = 5000;
  int ecriture_ms = 5000;
  int requete_ms = 15000;  // headers and body, from the first read
};

// The request, or nothing when it must be dropped without an answer: the
// peer closed or went silent before the blank line, the header section grew
// past entete_max, or the request line lacks a method or a target. A body
// cut short by a close, an error or the deadline is kept as it arrived.
std::optional<RequeteWifi> lire_requete_wifi(const plateforme::Socket& socket,
                                             const DelaisConnexion& delais);

// The header text, then the body (left out for "HEAD", whose Content-Length
// still counts it). Write failures are dropped.
void ecrire_reponse_http(const plateforme::Socket& socket, const ReponseHttp& reponse,
                         bool sans_corps, const DelaisConnexion& delais);

}  // namespace talmor::lan
