// The server loop's book of open connections: what each is doing, its next
// deadline, and how many each peer address holds, so that the loop can find
// the deadlines due and the connection that has been reading the longest
// when it must make room. No socket calls: closing happens when an entry
// goes away.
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
  // Numbers start at 1 and grow with each connection, so the oldest has the smallest.
  std::uint64_t ajouter(Connexion connexion);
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

  std::size_t taille() const { return connexions_.size(); }
  std::size_t de_l_adresse(const std::string& ip) const;
  // The connection still reading its request for the longest, overall or from one address.
  std::optional<std::uint64_t> plus_ancienne_en_lecture() const;
  std::optional<std::uint64_t> plus_ancienne_en_lecture(const std::string& ip) const;

 private:
  struct Adresse {
    std::size_t total = 0;
    std::set<std::uint64_t> en_lecture;
  };
  struct Entree {
    Connexion connexion;
    std::optional<Instant> echeance;
  };

  std::uint64_t dernier_numero_ = 0;
  std::unordered_map<std::uint64_t, Entree> connexions_;
  std::unordered_map<std::string, Adresse> adresses_;
  std::set<std::uint64_t> en_lecture_;
  std::set<std::pair<Instant, std::uint64_t>> echeances_;
};

}  // namespace talmor::lan
