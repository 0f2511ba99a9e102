// A bare HTTP client for tests over loop-back: one request per connection,
// the answer read until the server closes (or falls silent).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "lan/etat/etat.h"
#include "lan/platform/sockets.h"

namespace talmor::lan::essai {

inline plateforme::Socket connecter(std::uint16_t port) {
  auto socket = plateforme::connecter_tcp({"127.0.0.1", port}, 2000);
  if (!socket.ok()) throw std::runtime_error("connexion impossible : " + socket.erreur());
  return std::move(socket).valeur();
}

// Everything the server sends until it closes, or until `delai_ms` of silence.
inline std::string lire_tout(const plateforme::Socket& socket, int delai_ms = 5000) {
  std::string recu;
  char tampon[4096];
  long n;
  while ((n = plateforme::lire(socket, tampon, sizeof tampon, delai_ms)) > 0)
    recu.append(tampon, n);
  return recu;
}

// Sends the request whole, then reads the answer.
inline std::string echanger(std::uint16_t port, std::string_view requete, int delai_ms = 5000) {
  plateforme::Socket socket = connecter(port);
  plateforme::ecrire_tout(socket, requete, 5000);
  return lire_tout(socket, delai_ms);
}

inline std::string corps_de(const std::string& reponse) {
  auto fin = reponse.find("\r\n\r\n");
  return fin == std::string::npos ? "" : reponse.substr(fin + 4);
}

struct ReponseRecue {
  int statut = 0;
  std::string entete;
  std::string corps;
  Json json() const { return Json::parse(corps); }
};

inline ReponseRecue envoyer_http(std::uint16_t port, const std::string& methode,
                                 const std::string& cible, const std::string& corps = {},
                                 const std::string& jeton = {}) {
  std::string requete = methode + " " + cible + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (!jeton.empty()) requete += "Authorization: Bearer " + jeton + "\r\n";
  requete += "Content-Length: " + std::to_string(corps.size()) + "\r\n\r\n" + corps;
  std::string recu;
  try {
    recu = echanger(port, requete);
  } catch (const std::runtime_error&) {
    return {};  // no server on that port: no status
  }
  ReponseRecue reponse;
  const auto fin = recu.find("\r\n\r\n");
  if (fin == std::string::npos || recu.size() < 12) return reponse;
  reponse.statut = std::stoi(recu.substr(9, 3));
  reponse.entete = recu.substr(0, fin);
  reponse.corps = recu.substr(fin + 4);
  return reponse;
}

}  // namespace talmor::lan::essai
