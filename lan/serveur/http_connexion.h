// One request gathered from the bytes of a connection as they come, without
// waiting on the socket: the server's loop feeds each read in and learns
// when the request is whole or must be dropped. The time-outs are the
// loop's; DelaisConnexion says what they are.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "lan/http/http.h"

namespace talmor::lan {

struct DelaisConnexion {
  int lecture_ms = 5000;    // silence allowed between two reads
  int ecriture_ms = 5000;   // an answer that makes no progress this long is dropped
  int requete_ms = 15000;   // headers and body, from the connection's start
  int reponse_ms = 60'000;  // writing one answer in all, however it progresses
};

class LectureRequete {
 public:
  enum class Etat { entete, corps, complete, rejetee };

  // The next bytes received. The header section may not grow past
  // entete_max without its blank line, and the request line must hold a
  // method and a target, else the request is dropped without an answer.
  // Bytes past the announced length are ignored.
  Etat ajouter(std::string_view octets);

  // The peer closed, failed, went silent or ran out of time: a request whose
  // headers are whole is kept with the body that arrived; otherwise dropped.
  Etat interrompre();

  Etat etat() const { return etat_; }
  // The whole request, once complete; the reader is spent.
  RequeteWifi prendre() { return std::move(*requete_); }

 private:
  Etat etat_ = Etat::entete;
  std::string tampon_;
  std::optional<RequeteWifi> requete_;
};

}  // namespace talmor::lan
