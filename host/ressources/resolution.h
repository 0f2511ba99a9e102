// From a requested path to the bytes, type and policy that answer it, with
// the page as the fallback of every path that names no file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commun/resultat.h"
#include "host/ressources/ressources.h"

namespace talmor::host {

struct RessourceResolue {
  std::string octets;
  std::string type_mime;
  std::optional<std::string> politique;  // the Content-Security-Policy header, HTML only
};

// The configured policy completed with the document's hash sources: "'self'"
// and the script sources appended to "script-src" (created if need be), the
// same for "style-src" when there are style sources.
std::string composer_politique(std::string_view politique_configuree,
                               const RessourcesIntegrees& table, std::string_view cle_servie);

// Fails with "asset not found: <name>" only when the page itself is missing.
Resultat<RessourceResolue> resoudre_ressource(const RessourcesIntegrees& table,
                                              const std::optional<std::string>& politique,
                                              std::string_view chemin);

struct ReponseHttp {
  int statut = 200;
  std::vector<std::pair<std::string, std::string>> entetes;
  std::string corps;
};

// Answers a request of the web view: `adresse` is the full requested address,
// `origine` the origin the page is served under (it prefixes `adresse`).
ReponseHttp servir_ressource(const RessourcesIntegrees& table,
                             const std::optional<std::string>& politique, std::string_view origine,
                             std::string_view adresse);

}  // namespace talmor::host
