// Test harness of the LAN server, for end-to-end tests only (never shipped).
//
//   <build>/lan/talmor-harnais-lan <state folder> [<front-end folder>]
//
// Runs the real server on 127.0.0.1 only, with wifi_state.json under
// <state folder> (so a second run over the same folder is a program restart)
// and the pages read from <front-end folder>. No discovery responder.
//
// Protocol: one JSON command per line on standard input, one compact JSON
// answer per line on standard output, in order. The owner's commands:
//   {"commande":"demarrer","port":65535,"snapshot":{...}}  -> EtatServeurWifi
//       (port 65535: a free port picked by the system; read it from "port" and
//       connect to http://127.0.0.1:<port>, since url_base names the LAN address)
//   {"commande":"etat"}                                    -> EtatServeurWifi
//   {"commande":"tirer"}                                   -> MutationsTirees
//       (with "garder":true the writes stay queued until confirmed)
//   {"commande":"confirmer","opUuids":["..."]}             -> {"confirmees":n,"ok":true}
//   {"commande":"decider","demandeId":"dem-...","accepter":true} -> EtatServeurWifi
//   {"commande":"revoquer","token":"..."}                  -> {"ok":true}
//   {"commande":"snapshot","snapshot":{...}}               -> {"ok":true,"revision":n}
//   ("demarrer" and "snapshot" also take "fichier":"<path>" in place of
//   "snapshot": the snapshot text is then read from that file)
//   {"commande":"arreter"}                                 -> {"ok":true}
// A failure answers {"erreur":"<French message>"}. The end of standard input
// stops the server and ends the program.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "lan/demarrage/serveur_demarrage.h"
#include "lan/etat/environnement.h"
#include "lan/http/http.h"
#include "lan/routes/commandes.h"
#include "lan/service/service_wifi.h"

namespace {

using talmor::Resultat;
using namespace talmor::lan;

Json erreur(const std::string& message) { return {{"erreur", message}}; }

Json texte_ou_erreur(const Resultat<std::string>& resultat) {
  return resultat.ok() ? Json::parse(resultat.valeur()) : erreur(resultat.erreur());
}

// The snapshot given inline, or the text of the file it names.
std::string texte_snapshot(const Json& ordre) {
  if (ordre.contains("fichier") && ordre["fichier"].is_string()) {
    std::ifstream fichier(ordre["fichier"].get<std::string>(), std::ios::binary);
    return {std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>()};
  }
  return ordre.contains("snapshot") ? ordre["snapshot"].dump() : "";
}

Json executer(const Json& ordre, const WifiRuntime& runtime,
              const std::shared_ptr<ConfigurationServeur>& config) {
  const EnvironnementWifi& env = config->environnement;
  const std::string commande = ordre.value("commande", "");
  const std::string snapshot = texte_snapshot(ordre);
  if (commande == "demarrer") {
    return texte_ou_erreur(
        demarrer_serveur_wifi(runtime, ordre.value("port", 65535), snapshot, config));
  }
  if (commande == "etat") return Json::parse(etat_serveur_wifi(runtime, env));
  if (commande == "tirer") {
    return Json::parse(tirer_mutations_wifi(runtime, env, ordre.value("garder", false)));
  }
  if (commande == "confirmer") {
    return Json::parse(confirmer_mutations_wifi(
        runtime, env, ordre.value("opUuids", std::vector<std::string>{})));
  }
  if (commande == "decider") {
    return Json::parse(decider_demande_wifi(runtime, ordre.value("demandeId", ""),
                                            ordre.value("accepter", false), env));
  }
  if (commande == "revoquer") {
    revoquer_session_wifi(runtime, ordre.value("token", ""), env);
    return {{"ok", true}};
  }
  if (commande == "snapshot") return texte_ou_erreur(maj_snapshot_wifi(runtime, snapshot));
  if (commande == "arreter") {
    arreter_serveur_wifi(runtime);
    return {{"ok", true}};
  }
  return erreur("Commande inconnue : " + commande);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage : talmor-harnais-lan <dossier d'état> [<dossier du front-end>]\n";
    return 2;
  }
  EnvironnementWifi env;
  env.base_etat = std::filesystem::path(argv[1]);
  SourcePages pages;
  if (argc > 2) pages.dossier_build = argv[2];
  auto config = configuration_serveur_wifi(pages, env, 0);
  config->adresse_ecoute = "127.0.0.1";
  WifiRuntime runtime;

  std::string ligne;
  while (std::getline(std::cin, ligne)) {
    if (ligne.empty()) continue;
    const Json ordre = lire_corps_json(ligne);
    Json reponse;
    try {
      reponse = executer(ordre, runtime, config);
    } catch (const std::exception& e) {
      reponse = erreur(std::string("Commande impossible : ") + e.what());
    }
    std::cout << json_compact(reponse) << std::endl;
  }
  arreter_serveur_wifi(runtime);
  return 0;
}
