/*
 * Byte-level text decoders. Percent-decoding copies the input byte by byte and replaces each valid
 * %XX triple with the one byte it writes. The UTF-8 repair walks the input one sequence at a time:
 * the anonymous helper gives each sequence's length, and the loop copies valid sequences as they
 * are and writes one U+FFFD for each maximal invalid prefix.
 */
#include "host/ressources/texte.h"

#include <cstdint>

namespace talmor::host {

namespace {

// Maps one hexadecimal digit of either case to 0-15, and any other character to -1, which the
// caller treats as "not a digit".
int valeur_hexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the valid UTF-8 sequence at `i`, or the length of its maximal
// invalid prefix (at least 1) as a negative number.
int longueur_sequence(std::string_view s, std::size_t i) {
  const auto octet = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  const std::uint8_t premier = octet(i);
  if (premier < 0x80) return 1;
  int longueur = 0;
  // These bounds apply to the second byte only. The cases below narrow them to refuse overlong
  // forms after E0 and F0, surrogates after ED, and code points past U+10FFFF after F4.
  std::uint8_t bas = 0x80, haut = 0xBF;
  if (premier >= 0xC2 && premier <= 0xDF) {
    longueur = 2;
  } else if (premier >= 0xE0 && premier <= 0xEF) {
    longueur = 3;
    if (premier == 0xE0) bas = 0xA0;
    if (premier == 0xED) haut = 0x9F;
  } else if (premier >= 0xF0 && premier <= 0xF4) {
    longueur = 4;
    if (premier == 0xF0) bas = 0x90;
    if (premier == 0xF4) haut = 0x8F;
  } else {
    // Bytes 0x80-0xC1 and 0xF5-0xFF start no sequence, so one byte is replaced.
    return -1;
  }
  for (int k = 1; k < longueur; ++k) {
    // A sequence cut off by the end of the input is one invalid prefix of the k bytes read so far,
    // so "\xE2\x82" at the end returns -2.
    if (i + k >= s.size()) return -k;
    const std::uint8_t suite = octet(i + k);
    const bool valide = k == 1 ? (suite >= bas && suite <= haut) : (suite >= 0x80 && suite <= 0xBF);
    // The bad byte is left out of the prefix and is read again as the start of the next sequence:
    // E0 80 gives -1, then 80 alone gives -1 again.
    if (!valide) return -k;
  }
  return longueur;
}

}  // namespace

std::string decoder_pourcent(std::string_view texte) {
  std::string resultat;
  resultat.reserve(texte.size());
  for (std::size_t i = 0; i < texte.size(); ++i) {
    // Both digits must lie inside the text, so "%4" at the end is copied as it is.
    if (texte[i] == '%' && i + 2 < texte.size()) {
      const int fort = valeur_hexa(texte[i + 1]);
      const int faible = valeur_hexa(texte[i + 2]);
      if (fort >= 0 && faible >= 0) {
        // For example "%2F" gives 2*16+15 = 47, one '/' byte, and "%00" writes a NUL byte.
        resultat.push_back(static_cast<char>(fort * 16 + faible));
        i += 2;
        continue;
      }
    }
    resultat.push_back(texte[i]);
  }
  return resultat;
}

std::string utf8_avec_remplacement(std::string_view octets) {
  std::string resultat;
  resultat.reserve(octets.size());
  std::size_t i = 0;
  while (i < octets.size()) {
    const int longueur = longueur_sequence(octets, i);
    if (longueur > 0) {
      resultat.append(octets.substr(i, longueur));
      i += longueur;
    } else {
      // One U+FFFD (EF BF BD) per invalid prefix, then the loop skips exactly that prefix, which
      // is at least 1 byte long, so it always advances.
      resultat.append("\xEF\xBF\xBD");
      i += -longueur;
    }
  }
  return resultat;
}

}  // namespace talmor::host
