// The LAN server's HTTP/1.1 pieces that need no socket: taking a request's
// header section apart, percent-decoding, query parameters, the JSON body,
// and the text of an answer. One request and one answer per connection;
// no keep-alive or chunked encoding; a body may go out compressed when the
// request accepts it (compression.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lan/etat/etat.h"

namespace talmor::lan {

inline constexpr std::size_t taille_lecture = 4096;
// Bytes buffered without the end of the headers, above which the request is dropped.
inline constexpr std::size_t entete_max = 65'535;
inline constexpr std::uint64_t contenu_max = 4'194'304;
// Deeper JSON is refused before parsing: it would only serve to exhaust the stack.
inline constexpr int profondeur_json_max = 64;

struct RequeteWifi {
  std::string methode;  // as received, compared case-sensitively
  std::string chemin;   // percent-decoded, up to the first "?"
  std::string requete;  // raw text after the first "?"
  std::string jeton;    // bearer token of the last usable Authorization header
  std::string encodages_acceptes;  // the last Accept-Encoding value, as sent
  std::uint64_t longueur_contenu = 0;
  std::string corps;
  std::string adresse_pair;  // the peer's IPv4 address, empty when unknown
};

// One whole answer, built before anything is written.
struct ReponseHttp {
  std::uint16_t statut = 200;
  std::string type_contenu;
  std::string corps;
  // Bytes that follow `corps`, shared with other answers and never copied:
  // a cached text such as the shared tables.
  std::vector<std::shared_ptr<const std::string>> suite = {};
  // "br" or "gzip" when the body went out compressed; empty otherwise.
  std::string encodage_contenu = {};
  // What must be done, outside the state lock, before the answer may leave:
  // syncing the log of an accepted write, which replaces the answer with a
  // refusal when the sync fails. The server runs it on a lane of its own,
  // so neither the lock nor a worker waits for the disk.
  std::function<void(ReponseHttp&)> avant_envoi = {};
};

// The body's length, `suite` included.
std::size_t longueur_corps(const ReponseHttp& reponse);

// Position just past the first CR LF CR LF, or nothing.
std::optional<std::size_t> fin_entete(std::string_view tampon);

// Method, target, token and content length from the header section (up to and
// including the blank line). Nothing when the request line lacks a method or a
// target. The body is left empty.
std::optional<RequeteWifi> analyser_entete(std::string_view section);

// Optional "+", then digits only; anything else, or a value past 64 bits, is 0.
// Capped at contenu_max.
std::uint64_t lire_longueur_contenu(std::string_view valeur);
// The token of an "Authorization" value "Bearer x" or "bearer x"; nothing otherwise.
std::optional<std::string> jeton_bearer(std::string_view valeur);

// "%XY" gives byte XY, "+" a space; a lone "%" stays. Invalid UTF-8 becomes U+FFFD.
std::string decoder_pourcent(std::string_view octets);
// The decoded value of the first "name=value" pair named exactly `nom`; "" when none.
std::string parametre_requete(std::string_view requete, std::string_view nom);
// The same, telling an absent pair from an empty value.
std::optional<std::string> parametre_requete_present(std::string_view requete,
                                                     std::string_view nom);

// The body as one JSON value; an empty object when it is not valid JSON or
// nests deeper than profondeur_json_max.
Json lire_corps_json(std::string_view corps);
// Compact JSON, keys ascending; invalid UTF-8 inside texts is replaced, never thrown.
std::string json_compact(const Json& valeur);

std::string_view raison_http(std::uint16_t statut);
// Status line and the fixed header lines (CORS, no-store, close), blank line
// included; a Content-Encoding line only when `encodage_contenu` is not empty.
std::string entete_reponse(std::uint16_t statut, std::string_view type_contenu,
                           std::size_t longueur_corps, std::string_view encodage_contenu = {});

ReponseHttp reponse_json(std::uint16_t statut, const Json& valeur);
// {"erreur": message, "ok": false}
ReponseHttp reponse_erreur(std::uint16_t statut, std::string_view message);
ReponseHttp reponse_texte(std::uint16_t statut, std::string_view texte);

}  // namespace talmor::lan
