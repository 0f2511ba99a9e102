/*
 * Takes an HTTP request's header section apart and builds the text of answers. analyser_entete
 * splits the lines and reads the request line into method, decoded path and raw query. It keeps
 * the last usable bearer token, Content-Length and Accept-Encoding. lire_corps_json screens
 * nesting depth with a cheap scan before handing the body to the JSON parser. On the answer side,
 * the reponse_* builders fill a ReponseHttp, longueur_corps counts its body with the shared
 * pieces, and entete_reponse writes the status line and fixed headers.
 */
#include "lan/http/http.h"

#include <algorithm>
#include <limits>

#include "commun/texte.h"

namespace talmor::lan {
namespace {

// Counts bracket depth outside string literals and stops at the first level past
// profondeur_json_max, so a million '[' is refused after 65 characters. Closing brackets only
// decrement; unbalanced input is left for the parser to reject.
bool profondeur_excessive(std::string_view texte) {
  int profondeur = 0;
  bool dans_texte = false, echappe = false;
  for (char c : texte) {
    if (dans_texte) {
      // Inside a string, the character after a backslash is skipped, so an escaped quote does not
      // end the string and brackets after it still count as text.
      if (echappe)
        echappe = false;
      else if (c == '\\')
        echappe = true;
      else if (c == '"')
        dans_texte = false;
    } else if (c == '"') {
      dans_texte = true;
    } else if (c == '[' || c == '{') {
      // Any bracket of either kind nests; with a maximum of 64, the 65th open level returns true.
      if (++profondeur > profondeur_json_max) return true;
    } else if (c == ']' || c == '}') {
      --profondeur;
    }
  }
  return false;
}

}  // namespace

std::optional<std::size_t> fin_entete(std::string_view tampon) {
  auto position = tampon.find("\r\n\r\n");
  if (position == std::string_view::npos) return std::nullopt;
  // The offset points past the blank line, where the body starts: in "GET / HTTP/1.1\r\n\r\nabc"
  // the match is at 14 and 18 is returned.
  return position + 4;
}

std::uint64_t lire_longueur_contenu(std::string_view valeur) {
  // At most one leading '+' is allowed; "+" alone then becomes empty and gives 0.
  if (!valeur.empty() && valeur.front() == '+') valeur.remove_prefix(1);
  if (valeur.empty()) return 0;
  std::uint64_t nombre = 0;
  for (char c : valeur) {
    if (c < '0' || c > '9') return 0;
    const std::uint64_t chiffre = static_cast<std::uint64_t>(c - '0');
    // The check happens before the multiply, so nombre * 10 + chiffre never wraps: a 20-digit
    // value of nines returns 0, while 18446744073709551615 fits exactly and is then capped.
    if (nombre > (std::numeric_limits<std::uint64_t>::max() - chiffre) / 10) return 0;
    nombre = nombre * 10 + chiffre;
  }
  // Values at or above contenu_max all become contenu_max, so "5000000" gives 4194304.
  return nombre < contenu_max ? nombre : contenu_max;
}

std::optional<std::string> jeton_bearer(std::string_view valeur) {
  // The scheme must be exactly "Bearer " or "bearer " with its space, so a bare "Bearer" (6
  // characters) or "BEARER x" gives nothing.
  if (valeur.size() < 7) return std::nullopt;
  const auto schema = valeur.substr(0, 7);
  if (schema != "Bearer " && schema != "bearer ") return std::nullopt;
  return std::string(commun::rogner_blancs(valeur.substr(7)));
}

std::optional<RequeteWifi> analyser_entete(std::string_view section) {
  // Invalid UTF-8 is replaced once up front, so every field drawn from the section is valid text.
  // `texte` owns the bytes that `reste` and every line view point into.
  const std::string texte = commun::remplacer_utf8_invalide(section);
  std::string_view reste = texte;
  RequeteWifi requete;
  bool premiere = true;
  while (!reste.empty()) {
    auto fin = reste.find('\n');
    std::string_view ligne = reste.substr(0, fin);
    reste = fin == std::string_view::npos ? std::string_view{} : reste.substr(fin + 1);
    // A line ends at LF, and a CR is removed only when it sits just before that LF, so lines ended
    // by a bare LF are read too.
    if (fin != std::string_view::npos && !ligne.empty() && ligne.back() == '\r') {
      ligne.remove_suffix(1);
    }
    if (premiere) {
      premiere = false;
      std::string_view mots = commun::rogner_blancs(ligne);
      // The method must be followed by whitespace and a target; "GET" alone, or a blank first
      // line, rejects the whole section.
      auto coupure = mots.find_first_of(" \t\r\n\f\v");
      if (mots.empty() || coupure == std::string_view::npos) return std::nullopt;
      requete.methode = std::string(mots.substr(0, coupure));
      std::string_view cible = commun::rogner_blancs(mots.substr(coupure));
      // The target stops at the next whitespace, so the version (or its absence) is never read.
      cible = cible.substr(0, cible.find_first_of(" \t\r\n\f\v"));
      auto question = cible.find('?');
      // Only the path is decoded here. The query stays raw so each parameter is decoded on its
      // own, and an encoded '&' inside a value cannot split pairs.
      requete.chemin = decoder_pourcent(cible.substr(0, question));
      if (question != std::string_view::npos)
        requete.requete = std::string(cible.substr(question + 1));
      continue;
    }
    auto deux_points = ligne.find(':');
    // Lines without a colon are skipped rather than failing the request.
    if (deux_points == std::string_view::npos) continue;
    const std::string nom =
        commun::minuscules_ascii(commun::rogner_blancs(ligne.substr(0, deux_points)));
    const std::string_view valeur = commun::rogner_blancs(ligne.substr(deux_points + 1));
    // Repeated headers overwrite earlier ones. For Authorization, only a value that yields a
    // bearer token does, so a later "Basic" keeps the earlier token.
    if (nom == "authorization") {
      if (auto jeton = jeton_bearer(valeur)) requete.jeton = std::move(*jeton);
    } else if (nom == "content-length") {
      requete.longueur_contenu = lire_longueur_contenu(valeur);
    } else if (nom == "accept-encoding") {
      requete.encodages_acceptes = std::string(valeur);
    }
  }
  // Still true only when the section had no line at all, as for an empty string.
  if (premiere) return std::nullopt;
  return requete;
}

std::string decoder_pourcent(std::string_view octets) {
  // "+" is a space in a query; "%2B" still gives "+" since it is decoded after.
  std::string texte(octets);
  // '+' is turned into a space before percent-decoding, so "%2B" survives as a literal '+'.
  std::replace(texte.begin(), texte.end(), '+', ' ');
  return commun::remplacer_utf8_invalide(commun::decoder_pourcent(texte));
}

std::optional<std::string> parametre_requete_present(std::string_view requete,
                                                     std::string_view nom) {
  // Each '&'-separated piece is checked in order, and the first whose raw, case-sensitive name
  // equals `nom` wins. A piece with no '=' never matches, so "identifiant&identifiant=b" gives
  // "b".
  while (true) {
    auto et = requete.find('&');
    std::string_view morceau = requete.substr(0, et);
    auto egal = morceau.find('=');
    if (egal != std::string_view::npos && morceau.substr(0, egal) == nom) {
      return decoder_pourcent(morceau.substr(egal + 1));
    }
    if (et == std::string_view::npos) return std::nullopt;
    requete.remove_prefix(et + 1);
  }
}

std::string parametre_requete(std::string_view requete, std::string_view nom) {
  return parametre_requete_present(requete, nom).value_or("");
}

Json lire_corps_json(std::string_view corps) {
  // The depth scan runs first so that deeply nested input never reaches the recursive parser.
  // Parsing with exceptions off turns any syntax error or trailing text into a discarded value,
  // which becomes an empty object.
  if (profondeur_excessive(corps)) return Json::object();
  Json valeur = Json::parse(corps, nullptr, false);
  return valeur.is_discarded() ? Json::object() : valeur;
}

std::string json_compact(const Json& valeur) {
  // Indent -1 gives the compact form; the replace handler writes U+FFFD for invalid UTF-8 instead
  // of throwing.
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
    case 503:
      return "Service Unavailable";
    // Any status not listed, 500 and 302 alike, gets this reason.
    default:
      return "Internal Server Error";
  }
}

std::size_t longueur_corps(const ReponseHttp& reponse) {
  std::size_t longueur = reponse.corps.size();
  // The shared pieces are counted with the own body, so Content-Length covers every byte written
  // after the header.
  for (const auto& morceau : reponse.suite) longueur += morceau->size();
  return longueur;
}

std::string entete_reponse(std::uint16_t statut, std::string_view type_contenu,
                           std::size_t longueur_corps, std::string_view encodage_contenu) {
  std::string texte = "HTTP/1.1 " + std::to_string(statut) + " ";
  texte += raison_http(statut);
  texte += "\r\nContent-Type: ";
  texte += type_contenu;
  // The Content-Encoding line is written only for a non-empty coding, so nom_encodage(aucun)
  // leaves it out.
  if (!encodage_contenu.empty()) {
    texte += "\r\nContent-Encoding: ";
    texte += encodage_contenu;
  }
  // `longueur_corps` must be the length of the bytes actually sent, which is the compressed size
  // when a coding applies.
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
  // The object's keys come out sorted by json_compact, giving {"erreur":…,"ok":false}.
  return reponse_json(statut, Json{{"erreur", message}, {"ok", false}});
}

ReponseHttp reponse_texte(std::uint16_t statut, std::string_view texte) {
  return {statut, "text/plain", std::string(texte)};
}

}  // namespace talmor::lan
