// Test helpers: a client that talks to the server over loop-back, and an
// accept loop run on a free loop-back port. Only the tests include this.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "lan/platform/sockets.h"
#include "lan/serveur/serveur.h"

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

// An accept loop on 127.0.0.1 with a port the system picked, stopped and
// waited for when the value goes away.
class ServeurEssai {
 public:
  explicit ServeurEssai(std::shared_ptr<const ConfigurationServeur> config)
      : donnees_(std::make_shared<DonneesVerrouillees>()) {
    auto ecoute = plateforme::ecouter_tcp("127.0.0.1", 0);
    port_ = plateforme::adresse_locale(ecoute.valeur()).valeur().port;
    (void)plateforme::rendre_non_bloquant(ecoute.valeur());
    actif_->store(true);
    fil_ = std::thread(boucle_acceptation_wifi, std::move(ecoute).valeur(),
                       VieServeur(actif_, cycle_, 0), donnees_, std::move(config));
  }
  ~ServeurEssai() { arreter(); }
  // Stops the loop as the stop command does, and waits for it.
  void arreter() {
    if (!fil_.joinable()) return;
    actif_->store(false);
    {
      std::lock_guard verrou(cycle_->verrou);
      reveiller_fils(*cycle_);
    }
    fil_.join();
  }
  std::uint16_t port() const { return port_; }
  DonneesVerrouillees& donnees() { return *donnees_; }

 private:
  std::shared_ptr<std::atomic<bool>> actif_ = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<CycleServeur> cycle_ = std::make_shared<CycleServeur>();
  std::shared_ptr<DonneesVerrouillees> donnees_;
  std::uint16_t port_ = 0;
  std::thread fil_;
};

}  // namespace talmor::lan::essai
