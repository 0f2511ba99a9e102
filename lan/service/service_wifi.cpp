/*
 * Builds the router and server configuration for the Wi-Fi LAN server, and throttles the login,
 * reconnection and invitation-code routes. Each throttled route gets two callbacks. The first runs
 * before the route: it derives keys from the peer address (and, where asked, the body's
 * identifiant) and asks the shared Freinage for a wait. The second runs after the answer and
 * records under those keys whether the status was a failure.
 */
#include "lan/service/service_wifi.h"

#include <algorithm>
#include <thread>

#include "commun/texte.h"
#include "lan/demarrage/serveur_demarrage.h"
#include "lan/etat/lecture_json.h"
#include "lan/routes/routes_connexion.h"
#include "lan/routes/routes_donnees.h"
#include "lan/routes/texte.h"
#include "lan/service/decouverte.h"

namespace talmor::lan {

namespace {

// The refusals that a guesser collects: unknown name or code, wrong PIN,
// password or secret, withdrawn account.
bool est_echec(const ReponseHttp& reponse) {
  // Any other status, 200 or 400 included, is noted as a non-failure.
  return reponse.statut == 401 || reponse.statut == 403 || reponse.statut == 404;
}

// The keys of an attempt: its address, and the account it names.
struct ClesFreinage {
  std::string adresse;
  std::vector<std::string> comptes;
};

ClesFreinage cles_freinage(const RequeteWifi& requete, bool par_compte) {
  ClesFreinage cles;
  if (!requete.adresse_pair.empty()) cles.adresse = "adresse:" + requete.adresse_pair;
  if (par_compte) {
    const std::string identifiant =
        minuscules(commun::rogner_blancs(texte_ou(lire_corps_json(requete.corps), "identifiant")));
    if (!identifiant.empty()) cles.comptes.push_back("compte:" + identifiant);
  }
  return cles;
}

FreinRoute freiner(FreinageRoutes regles, bool par_compte) {
  return {[regles, par_compte](const RequeteWifi& requete) {
            const ClesFreinage cles = cles_freinage(requete, par_compte);
            return regles.freinage->reserver(cles.adresse, cles.comptes, regles.horloge());
          },
          [regles, par_compte](const RequeteWifi& requete, const ReponseHttp& reponse) {
            ClesFreinage cles = cles_freinage(requete, par_compte);
            // noter takes one flat list, so the address key joins the account keys here, while
            // reserver gets the address apart.
            cles.comptes.push_back(std::move(cles.adresse));
            regles.freinage->noter(cles.comptes, est_echec(reponse), regles.horloge());
          }};
}

}  // namespace

// login and reconnexion are throttled by address and account, rejoindre by address only. The three
// freiner copies share one Freinage through the shared_ptr.
std::shared_ptr<RouteurWifi> construire_routeur_wifi(SourcePages pages, FreinageRoutes freinage) {
  auto routeur = std::make_shared<RouteurWifi>();
  const ControleSession sans = ControleSession::sans;
  routeur->enregistrer({"GET", "/api/wifi/info", sans, route_info});
  routeur->enregistrer({"GET", "/api/wifi/salt", sans, route_salt});
  routeur->enregistrer({"POST", "/api/wifi/login", sans, route_login, freiner(freinage, true)});
  routeur->enregistrer({"POST", "/api/wifi/logout", sans, route_logout});
  routeur->enregistrer(
      {"POST", "/api/wifi/rejoindre", sans, route_rejoindre, freiner(freinage, false)});
  routeur->enregistrer({"GET", "/api/wifi/statut-demande", sans, route_statut_demande});
  routeur->enregistrer(
      {"POST", "/api/wifi/reconnexion", sans, route_reconnexion, freiner(freinage, true)});
  routeur->enregistrer({"GET", "/api/wifi/snapshot", ControleSession::exigee, route_snapshot});
  routeur->enregistrer({"POST", "/api/wifi/mutate", ControleSession::exigee, route_mutate});
  // servir_page receives only the path, so the pages handler ignores method and body.
  routeur->definir_pages([pages = std::move(pages)](const RequeteWifi& requete) {
    return servir_page(pages, requete.chemin);
  });
  return routeur;
}

std::shared_ptr<ConfigurationServeur> configuration_serveur_wifi(SourcePages pages,
                                                                 EnvironnementWifi env,
                                                                 std::uint16_t port_decouverte) {
  auto config = std::make_shared<ConfigurationServeur>();
  // The default FreinageRoutes gives a fresh Freinage and the maintenant_ms clock.
  config->routeur = construire_routeur_wifi(std::move(pages));
  config->environnement = std::move(env);
  // One loop per core: a burst of collaborators' reads is spread over them.
  config->boucles = std::max(1u, std::thread::hardware_concurrency());
  if (port_decouverte != 0) {
    config->repondeur = [port_decouverte](VieServeur vie,
                                          std::shared_ptr<DonneesVerrouillees> donnees) {
      repondre_sonde_wifi(std::move(vie), std::move(donnees), port_decouverte, detecter_ip_locale);
    };
  }
  return config;
}

}  // namespace talmor::lan
