/*
 * Turns raw request bytes into a RequeteWifi and builds HTTP responses for the LAN server. Input
 * is first forced to valid UTF-8, each invalid run becoming one U+FFFD; the request line then
 * gives the method, the percent-decoded path and the raw query. Of the headers, only the bearer
 * token and Content-Length are kept. JSON bodies are depth-checked before parsing, and responses
 * share one fixed header set.
 */
#include "lan/http.h"

#include <limits>

namespace talmor::lan {
namespace {

bool espace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view rogner(std::string_view texte) {
  while (!texte.empty() && espace(texte.front())) texte.remove_prefix(1);
  while (!texte.empty() && espace(texte.back())) texte.remove_suffix(1);
  return texte;
}

std::string minuscules_ascii(std::string_view texte) {
  std::string sortie(texte);
  for (char& c : sortie) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return sortie;
}

int valeur_hexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the valid UTF-8 sequence at the start of `o`, or, negated, the
// length of the invalid prefix that one U+FFFD replaces (its maximal subpart).
int sequence_utf8(std::string_view o) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(o[i]); };
  const unsigned char tete = b(0);
  if (tete < 0x80) return 1;
  int longueur;
  // These second-byte bounds exclude overlong forms (E0, F0), UTF-16 surrogates (ED) and code
  // points above U+10FFFF (F4); lead bytes C0, C1 and F5 to FF, like a stray continuation byte,
  // fall to the final else as a one-byte invalid prefix.
  unsigned char bas = 0x80, haut = 0xBF;  // range of the second byte
  if (tete >= 0xC2 && tete <= 0xDF) {
    longueur = 2;
  } else if (tete >= 0xE0 && tete <= 0xEF) {
    longueur = 3;
    if (tete == 0xE0) bas = 0xA0;
    if (tete == 0xED) haut = 0x9F;
  } else if (tete >= 0xF0 && tete <= 0xF4) {
    longueur = 4;
    if (tete == 0xF0) bas = 0x90;
    if (tete == 0xF4) haut = 0x8F;
  } else {
    return -1;
  }
  for (int i = 1; i < longueur; ++i) {
    // A sequence cut off by the end reports the bytes seen: E2 82 at the end gives -2, one U+FFFD
    // for both.
    if (static_cast<std::size_t>(i) >= o.size()) return -i;
    const unsigned char suite = b(static_cast<std::size_t>(i));
    const bool dans_plage = i == 1 ? suite >= bas && suite <= haut : suite >= 0x80 && suite <= 0xBF;
    // The offending byte is left out of the invalid prefix and reread as a new lead: E0 80 gives
    // -1, then 80 gives -1 again, so two replacements.
    if (!dans_plage) return -i;
  }
  return longueur;
}

// Counts nesting outside string literals, skipping escaped quotes, and stops at the first opener
// past profondeur_json_max, so over-deep input is refused before the parser sees it.
bool profondeur_excessive(std::string_view texte) {
  int profondeur = 0;
  bool dans_texte = false, echappe = false;
  for (char c : texte) {
    if (dans_texte) {
      if (echappe)
        echappe = false;
      else if (c == '\\')
        echappe = true;
      else if (c == '"')
        dans_texte = false;
    } else if (c == '"') {
      dans_texte = true;
    } else if (c == '[' || c == '{') {
      if (++profondeur > profondeur_json_max) return true;
    } else if (c == ']' || c == '}') {
      --profondeur;
    }
  }
  return false;
}

}  // namespace

std::string texte_utf8(std::string_view octets) {
  std::string sortie;
  sortie.reserve(octets.size());
  while (!octets.empty()) {
    int n = sequence_utf8(octets);
    if (n > 0) {
      sortie.append(octets.substr(0, static_cast<std::size_t>(n)));
    } else {
      sortie += "\xEF\xBF\xBD";
      n = -n;
    }
    octets.remove_prefix(static_cast<std::size_t>(n));
  }
  return sortie;
}

// Offset just past the blank line that ends the head, where the body starts; nullopt until that
// line has arrived.
std::optional<std::size_t> fin_entete(std::string_view tampon) {
  auto position = tampon.find("\r\n\r\n");
  if (position == std::string_view::npos) return std::nullopt;
  return position + 4;
}

// Takes an optional '+' then digits only; empty, non-digit or uint64-overflowing text gives 0, and
// larger values are capped at contenu_max. "+12" gives 12, "12a" gives 0.
std::uint64_t lire_longueur_contenu(std::string_view valeur) {
  if (!valeur.empty() && valeur.front() == '+') valeur.remove_prefix(1);
  if (valeur.empty()) return 0;
  std::uint64_t nombre = 0;
  for (char c : valeur) {
    if (c < '0' || c > '9') return 0;
    const std::uint64_t chiffre = static_cast<std::uint64_t>(c - '0');
    if (nombre > (std::numeric_limits<std::uint64_t>::max() - chiffre) / 10) return 0;
    nombre = nombre * 10 + chiffre;
  }
  return nombre < contenu_max ? nombre : contenu_max;
}

// Only the exact prefixes "Bearer " and "bearer " match; the rest is trimmed, so "Bearer  abc "
// gives "abc".
std::optional<std::string> jeton_bearer(std::string_view valeur) {
  if (valeur.size() < 7) return std::nullopt;
  const auto schema = valeur.substr(0, 7);
  if (schema != "Bearer " && schema != "bearer ") return std::nullopt;
  return std::string(rogner(valeur.substr(7)));
}

std::optional<RequeteWifi> analyser_entete(std::string_view section) {
  const std::string texte = texte_utf8(section);
  std::string_view reste = texte;
  RequeteWifi requete;
  bool premiere = true;
  while (!reste.empty()) {
    auto fin = reste.find('\n');
    std::string_view ligne = reste.substr(0, fin);
    reste = fin == std::string_view::npos ? std::string_view{} : reste.substr(fin + 1);
    if (fin != std::string_view::npos && !ligne.empty() && ligne.back() == '\r') {
      ligne.remove_suffix(1);
    }
    // The request line needs two words: "GET /a%20b?x=1 HTTP/1.1" gives methode GET, chemin "/a b"
    // and requete "x=1", left encoded for parametre_requete; a single word returns nullopt.
    if (premiere) {
      premiere = false;
      std::string_view mots = rogner(ligne);
      auto coupure = mots.find_first_of(" \t\r\n\f\v");
      if (mots.empty() || coupure == std::string_view::npos) return std::nullopt;
      requete.methode = std::string(mots.substr(0, coupure));
      std::string_view cible = rogner(mots.substr(coupure));
      cible = cible.substr(0, cible.find_first_of(" \t\r\n\f\v"));
      auto question = cible.find('?');
      requete.chemin = decoder_pourcent(cible.substr(0, question));
      if (question != std::string_view::npos)
        requete.requete = std::string(cible.substr(question + 1));
      continue;
    }
    auto deux_points = ligne.find(':');
    // Lines without a colon are skipped; names compare case-insensitively, and a later
    // Content-Length overwrites an earlier one.
    if (deux_points == std::string_view::npos) continue;
    const std::string nom = minuscules_ascii(rogner(ligne.substr(0, deux_points)));
    const std::string_view valeur = rogner(ligne.substr(deux_points + 1));
    if (nom == "authorization") {
      if (auto jeton = jeton_bearer(valeur)) requete.jeton = std::move(*jeton);
    } else if (nom == "content-length") {
      requete.longueur_contenu = lire_longueur_contenu(valeur);
    }
  }
  if (premiere) return std::nullopt;
  return requete;
}

std::string decoder_pourcent(std::string_view octets) {
  std::string decode;
  decode.reserve(octets.size());
  for (std::size_t i = 0; i < octets.size(); ++i) {
    const char c = octets[i];
    // A '%' needs two hex digits after it, otherwise it stays literal, as in "%zz" or a trailing
    // "%4"; '+' becomes a space, in paths too.
    if (c == '%' && i + 2 < octets.size()) {
      const int fort = valeur_hexa(octets[i + 1]), faible = valeur_hexa(octets[i + 2]);
      if (fort >= 0 && faible >= 0) {
        decode += static_cast<char>(fort * 16 + faible);
        i += 2;
        continue;
      }
    }
    decode += c == '+' ? ' ' : c;
  }
  // Decoded bytes such as %FF can form invalid UTF-8, so the result is sanitized again.
  return texte_utf8(decode);
}

// Returns the decoded value of the first pair whose raw name equals nom, so "a=1&a=2" gives "1"
// for "a"; pairs without '=' are skipped and a missing name gives "".
std::string parametre_requete(std::string_view requete, std::string_view nom) {
  while (true) {
    auto et = requete.find('&');
    std::string_view morceau = requete.substr(0, et);
    auto egal = morceau.find('=');
    if (egal != std::string_view::npos && morceau.substr(0, egal) == nom) {
      return decoder_pourcent(morceau.substr(egal + 1));
    }
    if (et == std::string_view::npos) return "";
    requete.remove_prefix(et + 1);
  }
}

Json lire_corps_json(std::string_view corps) {
  if (profondeur_excessive(corps)) return Json::object();
  // Parsing without exceptions: invalid JSON comes back discarded and, like over-deep input,
  // becomes an empty object.
  Json valeur = Json::parse(corps, nullptr, false);
  return valeur.is_discarded() ? Json::object() : valeur;
}

std::string json_compact(const Json& valeur) {
  // Invalid UTF-8 in strings is replaced with U+FFFD instead of making dump throw.
  return valeur.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string_view raison_http(std::uint16_t statut) {
  switch (statut) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 409:
      return "Conflict";
    // Any unlisted status gets this phrase while the status line keeps its own number.
    default:
      return "Internal Server Error";
  }
}

// Every response allows any origin, forbids caching and closes the connection; the head ends with
// the blank line, so the body follows directly and longueur_corps must be its byte count.
std::string entete_reponse(std::uint16_t statut, std::string_view type_contenu,
                           std::size_t longueur_corps) {
  std::string texte = "HTTP/1.1 " + std::to_string(statut) + " ";
  texte += raison_http(statut);
  texte += "\r\nContent-Type: ";
  texte += type_contenu;
  texte += "\r\nContent-Length: " + std::to_string(longueur_corps) +
           "\r\nAccess-Control-Allow-Origin: *"
           "\r\nAccess-Control-Allow-Methods: GET, POST, OPTIONS"
           "\r\nAccess-Control-Allow-Headers: Content-Type, Authorization"
           "\r\nCache-Control: no-store"
           "\r\nConnection: close\r\n\r\n";
  return texte;
}

ReponseHttp reponse_json(std::uint16_t statut, const Json& valeur) {
  return {statut, "application/json; charset=utf-8", json_compact(valeur)};
}

ReponseHttp reponse_erreur(std::uint16_t statut, std::string_view message) {
  return reponse_json(statut, Json{{"erreur", message}, {"ok", false}});
}

ReponseHttp reponse_texte(std::uint16_t statut, std::string_view texte) {
  return {statut, "text/plain", std::string(texte)};
}

}  // namespace talmor::lan
