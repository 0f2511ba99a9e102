// The front-end compiled into the program: every file of the built page as
// one brotli stream, with the content-security hash sources of its scripts.
// The window and the LAN server both serve from this one table.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace talmor::host {

enum class SorteEmpreinte { script, style };

// A hash source as a policy accepts it: "'sha256-<base64>'".
struct EmpreinteSource {
  SorteEmpreinte sorte;
  std::string_view source;
};

struct FichierIntegre {
  std::string_view cle;            // "/" + path under the front-end folder
  std::string_view octets_brotli;  // one complete brotli stream
};

struct EmpreintesPage {
  std::string_view cle;
  std::span<const EmpreinteSource> empreintes;
};

// Read-only once built. `fichiers` is sorted by key, byte for byte, so a
// lookup is a binary search with no set-up at start.
struct RessourcesIntegrees {
  std::span<const FichierIntegre> fichiers;
  std::span<const EmpreinteSource> empreintes_scripts;
  std::span<const EmpreintesPage> empreintes_pages;
};

// The decompressed bytes of `cle` (exact match), or nothing when the key is
// absent or its stream does not decompress.
std::optional<std::string> lire_ressource_integree(const RessourcesIntegrees& table,
                                                   std::string_view cle);

// The key a path is looked up under: components split at "/" and "\",
// empty and "." components dropped, ".." kept as it stands.
std::string cle_ressource(std::string_view chemin);

// The MIME type of a served file, from the requested name's extension and,
// for names it does not settle, from the content's signature.
std::string type_mime_ressource(std::string_view octets, std::string_view nom_demande);

}  // namespace talmor::host
