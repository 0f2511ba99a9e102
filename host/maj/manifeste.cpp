#include "host/maj/manifeste.h"

#include <nlohmann/json.hpp>

#include "commun/texte.h"

namespace talmor::host {

std::string en_json(const ReponseManifesteHttp& reponse) {
  const nlohmann::json objet = {
      {"body", reponse.body}, {"error", reponse.error}, {"status", reponse.status}};
  return objet.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<std::string> prefixes_manifeste(const HotesEditeur& hotes) {
  std::vector<std::string> prefixes;
  for (const std::string& hote : {"www." + hotes.site, hotes.site}) {
    for (const char* route :
         {"/wp-json/talmor/v2/update/manifest", "/index.php?rest_route=/talmor/v2/update/manifest"}) {
      prefixes.push_back("https://" + hote + route);
    }
  }
  return prefixes;
}

Resultat<Rien> verifier_destination_manifeste(std::string_view url, const HotesEditeur& hotes) {
  if (!commence_par_un_prefixe(url, prefixes_manifeste(hotes))) {
    return Erreur{"Destination manifeste non autorisée (NRM-33)."};
  }
  return Rien{};
}

const std::vector<std::string>& arguments_curl_https_seul() {
  static const std::vector<std::string> arguments{"--proto", "=https", "--proto-redir", "=https",
                                                  "--globoff"};
  return arguments;
}

std::vector<std::string> arguments_curl_manifeste(std::string_view url) {
  std::vector<std::string> arguments{"--silent",     "--show-error",   "--location",
                                     "--max-time",   "12",             "--user-agent",
                                     "TALMOR-App/2.1", "-H",           "Accept: application/json",
                                     "-w",           "\n%{http_code}"};
  const auto& https_seul = arguments_curl_https_seul();
  arguments.insert(arguments.end(), https_seul.begin(), https_seul.end());
  arguments.emplace_back(url);
  return arguments;
}

std::uint16_t lire_statut_http(std::string_view texte) {
  if (texte.starts_with('+')) texte.remove_prefix(1);
  if (texte.empty()) return 0;
  unsigned valeur = 0;
  for (const char c : texte) {
    if (c < '0' || c > '9') return 0;
    valeur = valeur * 10 + static_cast<unsigned>(c - '0');
    if (valeur > 65535) return 0;
  }
  return static_cast<std::uint16_t>(valeur);
}

ReponseManifesteHttp lire_sortie_curl_manifeste(const ProcessusTermine& curl) {
  ReponseManifesteHttp reponse;
  if (curl.code != 0) {
    reponse.error =
        std::string(commun::rogner_blancs(commun::remplacer_utf8_invalide(curl.erreurs)));
    return reponse;
  }
  const std::string sortie = commun::remplacer_utf8_invalide(curl.sortie);
  const auto fin_corps = sortie.rfind('\n');
  if (fin_corps == std::string::npos) {
    reponse.body = std::string(commun::rogner_blancs(sortie));
    return reponse;
  }
  const std::string_view texte(sortie);
  reponse.body = std::string(commun::rogner_blancs(texte.substr(0, fin_corps)));
  reponse.status = lire_statut_http(commun::rogner_blancs(texte.substr(fin_corps + 1)));
  return reponse;
}

ReponseManifesteHttp lire_manifeste_http(std::string_view url) {
  // Past curl's own 12 seconds, a run that still hangs is ended.
  const OptionsExecution options{.capturer = true, .limite = std::chrono::seconds(20)};
  auto curl = executer_programme("curl", arguments_curl_manifeste(url), options);
  if (!curl.ok()) return {.body = "", .error = "curl.exe: " + curl.erreur(), .status = 0};
  return lire_sortie_curl_manifeste(curl.valeur());
}

Resultat<std::string> verifier_manifeste_maj_http(std::string_view url,
                                                  const HotesEditeur& hotes) {
  if (auto verification = verifier_destination_manifeste(url, hotes); !verification.ok()) {
    return Erreur{verification.erreur()};
  }
  return en_json(lire_manifeste_http(url));
}

}  // namespace talmor::host
