#include "lan/serveur.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace talmor::lan {
namespace {

constexpr auto pause_sans_connexion = std::chrono::milliseconds(30);
constexpr auto pause_apres_erreur = std::chrono::milliseconds(60);
// How long a served connection may keep sending before it is closed.
constexpr int drainage_ms = 500;

// Counts one connection thread for the cap, until it ends.
class PlaceOccupee {
 public:
  explicit PlaceOccupee(std::shared_ptr<std::atomic<int>> compteur)
      : compteur_(std::move(compteur)) {}
  PlaceOccupee(const PlaceOccupee&) = delete;
  PlaceOccupee& operator=(const PlaceOccupee&) = delete;
  ~PlaceOccupee() { compteur_->fetch_sub(1); }

 private:
  std::shared_ptr<std::atomic<int>> compteur_;
};

}  // namespace

void traiter_connexion_wifi(const plateforme::Socket& socket, DonneesVerrouillees& donnees,
                            const ConfigurationServeur& config) {
  auto requete = lire_requete_wifi(socket, config.delais);
  if (!requete) return;
  if (auto pair = plateforme::adresse_distante(socket); pair.ok())
    requete->adresse_pair = pair.valeur().ip;
  // Built whole, the state lock released, before a byte is written.
  const ReponseHttp reponse = config.routeur->repondre(*requete, donnees, config.environnement);
  ecrire_reponse_http(socket, reponse, requete->methode == "HEAD", config.delais);
  plateforme::terminer_connexion(socket, drainage_ms);
}

void boucle_acceptation_wifi(plateforme::Socket ecoute, VieServeur vie,
                             std::shared_ptr<DonneesVerrouillees> donnees,
                             std::shared_ptr<const ConfigurationServeur> config) {
  auto en_cours = std::make_shared<std::atomic<int>>(0);
  while (vie.continuer()) {
    if (en_cours->load() >= config->connexions_max) {
      std::this_thread::sleep_for(pause_sans_connexion);
      continue;
    }
    plateforme::Acceptation acceptation = plateforme::accepter(ecoute);
    if (acceptation.issue == plateforme::IssueAcceptation::aucune_en_attente) {
      std::this_thread::sleep_for(pause_sans_connexion);
      continue;
    }
    if (acceptation.issue == plateforme::IssueAcceptation::erreur) {
      std::this_thread::sleep_for(pause_apres_erreur);
      continue;
    }
    en_cours->fetch_add(1);
    try {
      std::thread([socket = std::move(acceptation.socket), donnees, config, en_cours] {
        PlaceOccupee place(en_cours);
        try {
          traiter_connexion_wifi(socket, *donnees, *config);
        } catch (...) {
          // A failed connection only loses its own answer.
        }
      }).detach();
    } catch (...) {
      // No thread for it: the connection is closed with its lambda.
      en_cours->fetch_sub(1);
      std::this_thread::sleep_for(pause_apres_erreur);
    }
  }
}

}  // namespace talmor::lan
