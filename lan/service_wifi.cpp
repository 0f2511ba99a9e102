#include "lan/service_wifi.h"

#include "lan/decouverte.h"
#include "lan/routes_connexion.h"
#include "lan/routes_donnees.h"
#include "lan/serveur_demarrage.h"

namespace talmor::lan {

std::shared_ptr<RouteurWifi> construire_routeur_wifi(SourcePages pages) {
  auto routeur = std::make_shared<RouteurWifi>();
  const ControleSession sans = ControleSession::sans;
  routeur->enregistrer({"GET", "/api/wifi/info", sans, route_info});
  routeur->enregistrer({"GET", "/api/wifi/salt", sans, route_salt});
  routeur->enregistrer({"POST", "/api/wifi/login", sans, route_login});
  routeur->enregistrer({"POST", "/api/wifi/logout", sans, route_logout});
  routeur->enregistrer({"POST", "/api/wifi/rejoindre", sans, route_rejoindre});
  routeur->enregistrer({"GET", "/api/wifi/statut-demande", sans, route_statut_demande});
  routeur->enregistrer({"POST", "/api/wifi/reconnexion", sans, route_reconnexion});
  routeur->enregistrer({"GET", "/api/wifi/snapshot", ControleSession::exigee, route_snapshot});
  routeur->enregistrer({"POST", "/api/wifi/mutate", ControleSession::exigee, route_mutate});
  routeur->definir_pages(
      [pages = std::move(pages)](const RequeteWifi& requete) { return servir_page(pages, requete.chemin); });
  return routeur;
}

std::shared_ptr<ConfigurationServeur> configuration_serveur_wifi(SourcePages pages, EnvironnementWifi env,
                                                                 std::uint16_t port_decouverte) {
  auto config = std::make_shared<ConfigurationServeur>();
  config->routeur = construire_routeur_wifi(std::move(pages));
  config->environnement = std::move(env);
  if (port_decouverte != 0) {
    config->repondeur = [port_decouverte](VieServeur vie, std::shared_ptr<DonneesVerrouillees> donnees) {
      repondre_sonde_wifi(std::move(vie), std::move(donnees), port_decouverte, detecter_ip_locale);
    };
  }
  return config;
}

}  // namespace talmor::lan
