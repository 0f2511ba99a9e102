// Test support: an accept loop run on a free loop-back port, with the client
// that talks to it. Only the tests include this.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "lan/essais/client_http.h"
#include "lan/serveur/serveur.h"

namespace talmor::lan::essai {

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
