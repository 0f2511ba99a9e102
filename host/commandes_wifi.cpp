/*
 * Builds the host's LAN command table, in which each entry binds a command name to a function of
 * the lan service, with argument readers that take the shared WifiRuntime and keyed values from
 * the call. pages_programme serves front-end files through resoudre_ressource.
 * configuration_lan_programme puts those pages and the local data folder into a server
 * configuration. commandes_wifi holds that configuration by shared pointer, so the start, state,
 * pull, confirm, decide and revoke commands read the same environment. The snapshot update and
 * master discovery are registered as asynchronous and run off the caller's thread.
 */
#include "host/commandes_wifi.h"

#include "host/platform/dossiers.h"
#include "host/ressources_programme.h"
#include "lan/demarrage/serveur_demarrage.h"
#include "lan/etat/environnement.h"
#include "lan/routes/commandes.h"
#include "lan/service/decouverte.h"
#include "lan/service/service_wifi.h"

namespace talmor::host {

lan::SourcePages pages_programme() {
  lan::SourcePages pages;
  // Any resolution failure becomes nullopt, so the error text from resoudre_ressource does not
  // reach the page server.
  pages.lire_asset = [](const std::string& chemin) -> std::optional<lan::Ressource> {
    auto resolue = resoudre_ressource(chemin);
    if (!resolue.ok()) return std::nullopt;
    RessourceResolue ressource = std::move(resolue).valeur();
    return lan::Ressource{std::move(ressource.octets), std::move(ressource.type_mime)};
  };
  pages.dossier_build = "../dist";
  return pages;
}

std::shared_ptr<const lan::ConfigurationServeur> configuration_lan_programme() {
  lan::EnvironnementWifi env;
  // Only the state folder is set; every other field of the environment keeps its default.
  env.base_etat = dossier_donnees_locales();
  // The discovery port is the program's own; the test table passes 0 here and so starts no
  // discovery responder.
  return lan::configuration_serveur_wifi(pages_programme(), env, lan::port_decouverte_wifi);
}

std::vector<Commande> commandes_wifi(std::shared_ptr<const lan::ConfigurationServeur> configuration) {
  return {
      synchrone(
          "demarrer_serveur_wifi",
          [configuration](const lan::WifiRuntime& runtime, std::uint16_t port,
                          const std::string& snapshot) {
            // The lambda holds its own copy of the shared pointer, so the configuration lives as
            // long as this command entry.
            return lan::demarrer_serveur_wifi(runtime, port, snapshot, configuration);
          },
          arg_runtime(), arg_port("port"), arg_texte("snapshotJson")),
      synchrone("arreter_serveur_wifi", lan::arreter_serveur_wifi, arg_runtime()),
      synchrone(
          "etat_serveur_wifi",
          [configuration](const lan::WifiRuntime& runtime) {
            // Only the environment is passed, not the whole configuration.
            return lan::etat_serveur_wifi(runtime, configuration->environnement);
          },
          arg_runtime()),
      // Parsing and swapping in the whole shared copy takes longer than a frame: off the
      // window's thread, on the worker pool.
      asynchrone(
          "maj_snapshot_wifi", interruption_tache,
          [](const lan::WifiRuntime& runtime, const std::string& snapshot) {
            // Needs no configuration: the snapshot lives in the runtime, and its parse and swap
            // run under interruption_tache on the worker pool.
            return lan::maj_snapshot_wifi(runtime, snapshot);
          },
          arg_runtime(), arg_texte("snapshotJson")),
      synchrone(
          "tirer_mutations_wifi",
          [configuration](const lan::WifiRuntime& runtime, bool garder) {
            // An absent "garder" key reads as false through arg_booleen_facultatif; a present
            // non-boolean value is still refused.
            return lan::tirer_mutations_wifi(runtime, configuration->environnement, garder);
          },
          arg_runtime(), arg_booleen_facultatif("garder", false)),
      synchrone(
          "confirmer_mutations_wifi",
          [configuration](const lan::WifiRuntime& runtime, const std::vector<std::string>& ids) {
            return lan::confirmer_mutations_wifi(runtime, configuration->environnement, ids);
          },
          arg_runtime(), arg_textes("opUuids")),
      synchrone(
          "decider_demande_wifi",
          [configuration](const lan::WifiRuntime& runtime, const std::string& id, bool accepter) {
            return lan::decider_demande_wifi(runtime, id, accepter, configuration->environnement);
          },
          arg_runtime(), arg_texte("demandeId"), arg_booleen("accepter")),
      synchrone(
          "revoquer_session_wifi",
          [configuration](const lan::WifiRuntime& runtime, const std::string& jeton) {
            // Returns nothing, so the page receives an empty reply.
            lan::revoquer_session_wifi(runtime, jeton, configuration->environnement);
          },
          arg_runtime(), arg_texte("token")),
      asynchrone(
          "decouvrir_maitre_wifi", interruption_decouverte,
          [](const std::string& pkg, const std::string& code) {
            // The discovery targets are recomputed from the local address at each call, on the
            // blocking pool, with interruption_decouverte prefixed to any exception text.
            return lan::chercher_maitre_wifi(
                pkg, code, lan::cibles_decouverte_reseau(lan::detecter_ip_locale()));
          },
          arg_texte("pkg"), arg_texte("code")),
  };
}

}  // namespace talmor::host
