/*
 * Checks and repairs UTF-8 through one decoder, mesurer_sequence, which gives the length of a
 * well-formed sequence or the negated length of an invalid part. longueur_sequence_utf8 and
 * est_utf8_valide keep only valid lengths, while remplacer_utf8_invalide uses the magnitude to
 * skip each invalid part as one unit. The other functions are independent single passes over the
 * bytes.
 */
#include "commun/texte.h"

namespace talmor::commun {

namespace {

// Length of the valid sequence at `debut`, or, negated, the length of the
// maximal invalid subpart there (at least 1).
int mesurer_sequence(std::string_view texte, std::size_t debut) {
  // Reads through unsigned char so that bytes from 0x80 compare as their values even where char is
  // signed; callers must pass debut below the text's size.
  const auto octet = [&](std::size_t i) { return static_cast<unsigned char>(texte[i]); };
  const unsigned char premier = octet(debut);
  if (premier < 0x80) return 1;
  int longueur = 0;
  unsigned char min_second = 0x80, max_second = 0xBF;
  // 0xC0 and 0xC1 could only give overlong two-byte forms, so they start nothing, as do 0x80 to
  // 0xBF and 0xF5 upward.
  if (premier >= 0xC2 && premier <= 0xDF) {
    longueur = 2;
  } else if (premier >= 0xE0 && premier <= 0xEF) {
    longueur = 3;
    if (premier == 0xE0) min_second = 0xA0;  // overlong forms
    if (premier == 0xED) max_second = 0x9F;  // surrogates
  } else if (premier >= 0xF0 && premier <= 0xF4) {
    longueur = 4;
    if (premier == 0xF0) min_second = 0x90;  // overlong forms
    if (premier == 0xF4) max_second = 0x8F;  // past U+10FFFF
  } else {
    return -1;
  }
  for (int i = 1; i < longueur; ++i) {
    const std::size_t position = debut + static_cast<std::size_t>(i);
    // The negated count covers the lead byte and the valid continuation bytes seen so far:
    // "\xE2\x82" at the end of the text returns -2, one invalid part.
    if (position >= texte.size()) return -i;
    const unsigned char suite = octet(position);
    // Only the second byte has a narrowed range; for 0xED 0xA0 0x80, 0xA0 exceeds 0x9F, so 0xED
    // alone is invalid and the two bytes after it fail one by one.
    if (suite < (i == 1 ? min_second : 0x80) || suite > (i == 1 ? max_second : 0xBF)) return -i;
  }
  return longueur;
}

int valeur_hexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::size_t longueur_sequence_utf8(std::string_view texte, std::size_t debut) {
  const int longueur = mesurer_sequence(texte, debut);
  return longueur > 0 ? static_cast<std::size_t>(longueur) : 0;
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
    const int longueur = mesurer_sequence(texte, i);
    if (longueur > 0) {
      resultat.append(texte.substr(i, static_cast<std::size_t>(longueur)));
    } else {
      resultat += "\xEF\xBF\xBD";
    }
    // Advances by at least one byte, so the loop always ends.
    i += static_cast<std::size_t>(longueur > 0 ? longueur : -longueur);
  }
  return resultat;
}

std::string_view rogner_blancs(std::string_view texte) {
  constexpr std::string_view blancs = " \t\n\v\f\r";
  const auto debut = texte.find_first_not_of(blancs);
  // Returns a view into the input, which must outlive it; an empty or all-blank text gives an
  // empty view.
  if (debut == std::string_view::npos) return {};
  return texte.substr(debut, texte.find_last_not_of(blancs) - debut + 1);
}

std::string minuscules_ascii(std::string_view texte) {
  std::string sortie(texte);
  for (char& c : sortie) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return sortie;
}

std::string hexadecimal(std::string_view octets) {
  static constexpr char chiffres[] = "0123456789abcdef";
  std::string texte;
  texte.reserve(octets.size() * 2);
  for (const char c : octets) {
    const auto octet = static_cast<unsigned char>(c);
    texte += chiffres[octet >> 4];
    texte += chiffres[octet & 0x0F];
  }
  return texte;
}

bool egal_temps_constant(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return difference == 0;
}

std::string decoder_pourcent(std::string_view texte) {
  std::string resultat;
  resultat.reserve(texte.size());
  for (std::size_t i = 0; i < texte.size(); ++i) {
    // Both digits must exist before the end; decoded bytes are not rescanned, so "%2541" becomes
    // "%41".
    if (texte[i] == '%' && i + 2 < texte.size()) {
      const int fort = valeur_hexa(texte[i + 1]);
      const int faible = valeur_hexa(texte[i + 2]);
      if (fort >= 0 && faible >= 0) {
        resultat.push_back(static_cast<char>(fort * 16 + faible));
        i += 2;
        continue;
      }
    }
    resultat.push_back(texte[i]);
  }
  return resultat;
}

}  // namespace talmor::commun
