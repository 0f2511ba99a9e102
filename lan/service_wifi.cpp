/*
 * Builds the router and server configuration for the Wi-Fi LAN server, with the login,
 * reconnection and invitation-code routes wrapped by a throttle. The wrapper first derives keys
 * from the peer address (and, for login and reconnexion, the body's identifiant) and asks the
 * shared Freinage for a wait. It lets regles.attendre spend that wait, then runs the route through
 * executer and records whether its status was a failure. attendre_ms, defined here, waits by
 * sleeping the calling thread.
 */
#include "lan/service_wifi.h"

#include <chrono>
#include <thread>

#include "lan/decouverte.h"
#include "lan/lecture_json.h"
#include "lan/routes_connexion.h"
#include "lan/routes_donnees.h"
#include "lan/serveur_demarrage.h"
#include "lan/texte.h"

namespace talmor::lan {

namespace {

// The refusals that a guesser collects: unknown name or code, wrong PIN,
// password or secret, withdrawn account.
bool est_echec(const ReponseHttp& reponse) {
  return reponse.statut == 401 || reponse.statut == 403 || reponse.statut == 404;
}

EnveloppeRoute freiner(FreinageRoutes regles, bool par_compte) {
  return [regles = std::move(regles), par_compte](const RequeteWifi& requete,
                                                  const std::function<ReponseHttp()>& executer) {
    std::vector<std::string> cles;
    if (!requete.adresse_pair.empty()) cles.push_back("adresse:" + requete.adresse_pair);
    if (par_compte) {
      const std::string identifiant =
          minuscules(epurer(texte_ou(lire_corps_json(requete.corps), "identifiant")));
      if (!identifiant.empty()) cles.push_back("compte:" + identifiant);
    }
    // A zero wait skips attendre entirely.
    if (const std::uint64_t attente = regles.freinage->reserver(cles, regles.horloge());
        attente > 0) {
      regles.attendre(attente);
    }
    // The route runs only after the wait, and the clock is read again afterwards, so noter gets
    // the time after any wait.
    ReponseHttp reponse = executer();
    // The same list given to reserver is noted, so the address and the account are updated
    // together.
    regles.freinage->noter(cles, est_echec(reponse), regles.horloge());
    return reponse;
  };
}

}  // namespace

// Blocks the calling thread for ms milliseconds.
void FreinageRoutes::attendre_ms(std::uint64_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::shared_ptr<RouteurWifi> construire_routeur_wifi(SourcePages pages, FreinageRoutes freinage) {
  auto routeur = std::make_shared<RouteurWifi>();
  const ControleSession sans = ControleSession::sans;
  routeur->enregistrer({"GET", "/api/wifi/info", sans, route_info});
  routeur->enregistrer({"GET", "/api/wifi/salt", sans, route_salt});
  // login and reconnexion are throttled by address and account, rejoindre by address only. The
  // three freiner copies share one Freinage through its shared_ptr.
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
  config->routeur = construire_routeur_wifi(std::move(pages));
  config->environnement = std::move(env);
  if (port_decouverte != 0) {
    config->repondeur = [port_decouverte](VieServeur vie,
                                          std::shared_ptr<DonneesVerrouillees> donnees) {
      repondre_sonde_wifi(std::move(vie), std::move(donnees), port_decouverte, detecter_ip_locale);
    };
  }
  return config;
}

}  // namespace talmor::lan
