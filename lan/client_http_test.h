// A bare HTTP client for tests over loop-back: one request per connection,
// the answer read until the server closes.
#pragma once

#include <cstdint>
#include <string>

#include "lan/etat/etat.h"
#include "lan/platform/sockets.h"

namespace talmor::lan::test {

struct ReponseRecue {
  int statut = 0;
  std::string entete;
  std::string corps;
  Json json() const { return Json::parse(corps); }
};

inline ReponseRecue envoyer_http(std::uint16_t port, const std::string& methode,
                                 const std::string& cible, const std::string& corps = {},
                                 const std::string& jeton = {}) {
  namespace pf = plateforme;
  // If the connection fails, the default ReponseRecue is returned, and its statut 0 means no
  // answer came.
  auto socket = pf::connecter_tcp({"127.0.0.1", port}, 2000);
  if (!socket.ok()) return {};
  std::string requete = methode + " " + cible + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (!jeton.empty()) requete += "Authorization: Bearer " + jeton + "\r\n";
  // Content-Length is always sent, 0 for an empty body, and the request ends right after the body.
  requete += "Content-Length: " + std::to_string(corps.size()) + "\r\n\r\n" + corps;
  pf::ecrire_tout(socket.valeur(), requete, 2000);
  std::string recu;
  char tampon[4096];
  long lus = 0;
  // Reads until lire yields no more bytes; with one request per connection, this collects the
  // whole answer.
  while ((lus = pf::lire(socket.valeur(), tampon, sizeof tampon, 5000)) > 0)
    recu.append(tampon, lus);
  ReponseRecue reponse;
  const auto fin = recu.find("\r\n\r\n");
  // At least 12 bytes ensure that the status digits at offsets 9-11 exist. Without a blank line,
  // the answer counts as none.
  if (fin == std::string::npos || recu.size() < 12) return reponse;
  // The status follows "HTTP/1.1 ": in "HTTP/1.1 200 OK", offsets 9-11 hold "200".
  reponse.statut = std::stoi(recu.substr(9, 3));
  reponse.entete = recu.substr(0, fin);
  reponse.corps = recu.substr(fin + 4);
  return reponse;
}

}  // namespace talmor::lan::test
