// A server loop's book of its open connections: what each is doing and its
// next deadline, so that the loop can find the deadlines due. The places
// they take are counted for the whole server apart (PlacesConnexions). No
// socket calls: closing happens when an entry goes away.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "lan/platform/sockets.h"
#include "lan/serveur/http_connexion.h"

namespace talmor::lan {

using Instant = std::chrono::steady_clock::time_point;

enum class Phase {
  lecture,     // reading the request
  frein,       // waiting out the guessing brake
  traitement,  // with a worker
  ecriture,    // writing the answer
  drainage,    // answer sent; reading what the peer still sends before closing
};

struct Connexion {
  plateforme::Socket socket;
  std::string ip;
  Instant ouverture;
  Phase phase = Phase::lecture;
  bool surveillee = false;  // registered with the loop's watcher
  LectureRequete lecture;
  std::shared_ptr<RequeteWifi> requete;
  // The answer: its header, then its body and the shared pieces that follow
  // it, `envoye` bytes of them already sent.
  std::string entete;
  std::string corps;
  std::vector<std::shared_ptr<const std::string>> suite;
  std::size_t envoye = 0;
  Instant fin_reponse;  // the latest the whole answer may take
};

class RegistreConnexions {
 public:
  // Under the number the connection's place was given.
  void ajouter(std::uint64_t numero, Connexion connexion);
  Connexion* trouver(std::uint64_t numero);
  // Closes the connection's socket.
  void retirer(std::uint64_t numero);
  void changer_phase(std::uint64_t numero, Phase phase);

  // One deadline per connection; a new one replaces it.
  void programmer(std::uint64_t numero, Instant echeance);
  void annuler_echeance(std::uint64_t numero);
  bool a_une_echeance(std::uint64_t numero) const;
  std::optional<Instant> prochaine_echeance() const;
  // A connection whose deadline is at or before `maintenant`; its deadline is cleared.
  std::optional<std::uint64_t> prendre_echue(Instant maintenant);

  bool vide() const { return connexions_.empty(); }
  std::vector<std::uint64_t> numeros() const;

 private:
  struct Entree {
    Connexion connexion;
    std::optional<Instant> echeance;
  };

  std::unordered_map<std::uint64_t, Entree> connexions_;
  std::set<std::pair<Instant, std::uint64_t>> echeances_;
};

}  // namespace talmor::lan
