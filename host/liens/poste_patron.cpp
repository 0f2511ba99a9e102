#include "host/liens/poste_patron.h"

#include <array>
#include <charconv>

namespace talmor::host {

namespace {

// A decimal number without sign or leading zero, at most `maximum`.
std::optional<unsigned> nombre(std::string_view texte, unsigned maximum) {
  if (texte.empty() || texte.size() > 5 || (texte.size() > 1 && texte.front() == '0')) return std::nullopt;
  unsigned valeur = 0;
  const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
  if (erreur != std::errc() || fin != texte.data() + texte.size() || valeur > maximum) return std::nullopt;
  return valeur;
}

std::optional<std::array<unsigned, 4>> octets_ipv4(std::string_view hote) {
  std::array<unsigned, 4> octets{};
  for (std::size_t rang = 0; rang < 4; ++rang) {
    const std::size_t point = rang < 3 ? hote.find('.') : hote.size();
    if (point == std::string_view::npos) return std::nullopt;
    const auto octet = nombre(hote.substr(0, point), 255);
    if (!octet) return std::nullopt;
    octets[rang] = *octet;
    hote.remove_prefix(rang < 3 ? point + 1 : point);
  }
  return octets;
}

bool reseau_local(const std::array<unsigned, 4>& o) {
  return o[0] == 127 || o[0] == 10 || (o[0] == 172 && o[1] >= 16 && o[1] <= 31) ||
         (o[0] == 192 && o[1] == 168) || (o[0] == 169 && o[1] == 254);
}

}  // namespace

std::optional<std::string> origine_poste_patron(std::string_view adresse) {
  if (adresse.starts_with("blob:")) adresse.remove_prefix(5);
  constexpr std::string_view schema = "http://";
  if (!adresse.starts_with(schema)) return std::nullopt;
  adresse.remove_prefix(schema.size());
  const std::size_t fin_autorite = adresse.find_first_of("/?#");
  const std::string_view autorite = adresse.substr(0, fin_autorite);
  const std::size_t deux_points = autorite.find(':');
  if (deux_points == std::string_view::npos) return std::nullopt;
  const std::string_view hote = autorite.substr(0, deux_points);
  const auto octets = octets_ipv4(hote);
  const auto port = nombre(autorite.substr(deux_points + 1), 65535);
  if (!octets || !reseau_local(*octets) || !port || *port == 0) return std::nullopt;
  return std::string(schema) + std::string(autorite);
}

}  // namespace talmor::host
