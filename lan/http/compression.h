// Compressing an answer's body for a browser that says it can read it back:
// brotli when the request accepts it, else gzip. Browsers undo the
// Content-Encoding themselves, so the page sees the same text either way.
#pragma once

#include <string>
#include <string_view>

namespace talmor::lan {

enum class Encodage { aucun, brotli, gzip };

// What an Accept-Encoding value allows, brotli first; a coding given
// "q=0" is refused, "*" stands for any coding not named.
Encodage encodage_accepte(std::string_view encodages_acceptes);

// The Content-Encoding token: "br", "gzip", or empty for `aucun`.
std::string_view nom_encodage(Encodage encodage);

// `texte` compressed whole; itself for `aucun`.
std::string compresser(std::string_view texte, Encodage encodage);

}  // namespace talmor::lan
