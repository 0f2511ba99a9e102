// Fetching the publisher's update manifest with curl. The host only carries
// the answer: the page judges the manifest itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commun/resultat.h"
#include "host/liens/hotes.h"
#include "host/platform/processus.h"

namespace talmor::host {

struct ReponseManifesteHttp {
  std::string body;
  std::string error;
  std::uint16_t status = 0;
};

// Compact JSON, keys in ascending order: body, error, status.
std::string en_json(const ReponseManifesteHttp& reponse);

// The "www." host then the plain one, each with the two manifest routes.
std::vector<std::string> prefixes_manifeste(const HotesEditeur& hotes);

Resultat<Rien> verifier_destination_manifeste(std::string_view url,
                                              const HotesEditeur& hotes = hotes_configures());

// Restrictions that keep curl on https, redirections included, and take the
// address literally; shared by every curl run of the host.
const std::vector<std::string>& arguments_curl_https_seul();

std::vector<std::string> arguments_curl_manifeste(std::string_view url);

// "+" then decimal digits only, up to 65535; anything else reads as 0.
std::uint16_t lire_statut_http(std::string_view texte);

// The answer built from a finished curl run: its output split at the last
// line feed into body and status, or its error output on a failure.
ReponseManifesteHttp lire_sortie_curl_manifeste(const ProcessusTermine& curl);

// Runs curl once; every failure is reported inside the answer.
ReponseManifesteHttp lire_manifeste_http(std::string_view url);

// The whole command: the address check, then the fetch, as JSON text.
Resultat<std::string> verifier_manifeste_maj_http(std::string_view url,
                                                  const HotesEditeur& hotes = hotes_configures());

}  // namespace talmor::host
