// The front-end served to collaborators' browsers: the index page carries the
// host marker that turns the page into a collaborator; other paths are files
// of the front-end. Pages are public: no lock, no session.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "lan/http/http.h"

namespace talmor::lan {

inline constexpr const char* kBaliseHoteWifi = "<meta name=\"talmor-wifi-host\" content=\"1\" />";

struct Ressource {
  std::string octets;
  std::string type;
};

// Where front-end files come from: the embedded asset table (with its own
// fallbacks), then the built front-end folder of a development setup.
struct SourcePages {
  std::function<std::optional<Ressource>(const std::string& chemin)> lire_asset;
  std::filesystem::path dossier_build;
};

// The marker put just before the first "</head>".
std::string injecter_balise_hote_wifi(const std::string& html);

// Content type of a file read from the build folder, by its ending.
std::string type_mime_fichier(const std::string& chemin);

// One front-end file by its path; nothing when the path could leave the
// front-end folder or names no file.
std::optional<Ressource> lire_ressource_statique(const SourcePages& source,
                                                 const std::string& chemin);

// The answer to a GET or HEAD that no API route takes.
ReponseHttp servir_page(const SourcePages& source, const std::string& chemin_decode);

}  // namespace talmor::lan
