/*
 * Measures, validates, repairs and trims UTF-8 text. The measuring function returns the length of
 * a well-formed sequence at a position, or 0 for anything malformed, and both the checker and the
 * replacer walk the text with it.
 */
#include "host/fichiers/utf8.h"

namespace talmor::host {

std::size_t longueur_sequence_utf8(std::string_view texte, std::size_t debut) {
  const auto octet = static_cast<unsigned char>(texte[debut]);
  if (octet < 0x80) return 1;
  std::size_t longueur = 0;
  unsigned char min_second = 0x80, max_second = 0xBF;
  // Continuation bytes 0x80 to 0xBF, the overlong leads 0xC0 and 0xC1, and 0xF5 to 0xFF start no
  // sequence and fall to the final else.
  if (octet >= 0xC2 && octet <= 0xDF) {
    longueur = 2;
  } else if (octet >= 0xE0 && octet <= 0xEF) {
    longueur = 3;
    if (octet == 0xE0) min_second = 0xA0;  // overlong forms
    if (octet == 0xED) max_second = 0x9F;  // surrogates
  } else if (octet >= 0xF0 && octet <= 0xF4) {
    longueur = 4;
    if (octet == 0xF0) min_second = 0x90;  // overlong forms
    if (octet == 0xF4) max_second = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text counts as malformed, so no byte past the end is
  // read.
  if (debut + longueur > texte.size()) return 0;
  // Only the second byte has a narrowed range. For example, E0 9F 80 fails because 9F is below A0.
  for (std::size_t i = 1; i < longueur; ++i) {
    const auto suite = static_cast<unsigned char>(texte[debut + i]);
    if (suite < (i == 1 ? min_second : 0x80) || suite > (i == 1 ? max_second : 0xBF)) return 0;
  }
  return longueur;
}

bool est_utf8_valide(std::string_view texte) {
  for (std::size_t i = 0; i < texte.size();) {
    const std::size_t longueur = longueur_sequence_utf8(texte, i);
    if (longueur == 0) return false;
    i += longueur;
  }
  return true;
}

std::string remplacer_utf8_invalide(std::string_view texte) {
  std::string resultat;
  resultat.reserve(texte.size());
  for (std::size_t i = 0; i < texte.size();) {
    const std::size_t longueur = longueur_sequence_utf8(texte, i);
    // Each malformed byte becomes the three-byte UTF-8 form of U+FFFD, and the scan moves on by
    // one byte. A truncated E2 82 at the end therefore gives two replacements.
    if (longueur == 0) {
      resultat += "\xEF\xBF\xBD";
      ++i;
    } else {
      resultat.append(texte.substr(i, longueur));
      i += longueur;
    }
  }
  return resultat;
}

std::string_view rogner_blancs(std::string_view texte) {
  // Only the six ASCII white-space bytes are trimmed. Empty or all-blank text gives an empty view.
  constexpr std::string_view blancs = " \t\n\v\f\r";
  const auto debut = texte.find_first_not_of(blancs);
  if (debut == std::string_view::npos) return {};
  return texte.substr(debut, texte.find_last_not_of(blancs) - debut + 1);
}

}  // namespace talmor::host
