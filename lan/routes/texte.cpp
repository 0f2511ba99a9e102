/*
 * Lower-cases UTF-8 text code point by code point and cuts it to a count of code points, decoding
 * lead and continuation bytes by hand. Non-ASCII case mapping goes through the wchar_t ctype facet
 * of a C.UTF-8 locale, looked up once; ASCII is mapped directly, so it works without that locale.
 */
#include "lan/routes/texte.h"

#include <locale>

namespace talmor::lan {

namespace {

bool est_suite(unsigned char c) { return (c & 0xC0) == 0x80; }

// Example: U+00E9 is below 0x800, so it gives 0xC3 then 0xA9.
void ajouter_utf8(std::string& sortie, char32_t cp) {
  if (cp < 0x80) {
    sortie += static_cast<char>(cp);
  } else if (cp < 0x800) {
    sortie += static_cast<char>(0xC0 | (cp >> 6));
    sortie += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    sortie += static_cast<char>(0xE0 | (cp >> 12));
    sortie += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    sortie += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    sortie += static_cast<char>(0xF0 | (cp >> 18));
    sortie += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    sortie += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    sortie += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

const std::ctype<wchar_t>* facette_utf8() {
  // Built once, on the first call, as a function-local static; nullptr when the system has no
  // C.UTF-8 locale.
  static const std::ctype<wchar_t>* facette = []() -> const std::ctype<wchar_t>* {
    try {
      static const std::locale locale("C.UTF-8");
      return &std::use_facet<std::ctype<wchar_t>>(locale);
    } catch (const std::runtime_error&) {
      return nullptr;
    }
  }();
  return facette;
}

}  // namespace

std::string minuscules(std::string_view texte) {
  const auto* facette = facette_utf8();
  std::string sortie;
  sortie.reserve(texte.size());
  std::size_t i = 0;
  while (i < texte.size()) {
    const auto c = static_cast<unsigned char>(texte[i]);
    // The lead byte gives the length: 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is 4; a stray
    // continuation byte or any other byte gives 0.
    const std::size_t longueur = c < 0x80           ? 1
                                 : (c >> 5) == 0x6  ? 2
                                 : (c >> 4) == 0xE  ? 3
                                 : (c >> 3) == 0x1E ? 4
                                                    : 0;
    bool valide = longueur != 0 && i + longueur <= texte.size();
    for (std::size_t k = 1; valide && k < longueur; ++k)
      valide = est_suite(static_cast<unsigned char>(texte[i + k]));
    // Bad or truncated sequences are copied one byte at a time, so the output keeps every input
    // byte.
    if (!valide) {
      sortie += texte[i++];
      continue;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F for 2 bytes, 0x0F for 3 and 0x07 for
    // 4.
    char32_t cp = longueur == 1 ? c : c & (0x7F >> longueur);
    for (std::size_t k = 1; k < longueur; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(texte[i + k]) & 0x3F);
    if (cp < 0x80) {
      sortie += static_cast<char>(cp >= 'A' && cp <= 'Z' ? cp - 'A' + 'a' : cp);
    } else if (facette) {
      ajouter_utf8(sortie, static_cast<char32_t>(facette->tolower(static_cast<wchar_t>(cp))));
    } else {
      sortie.append(texte.substr(i, longueur));
    }
    i += longueur;
  }
  return sortie;
}

std::string premiers_caracteres(std::string_view texte, std::size_t n) {
  std::size_t compte = 0;
  for (std::size_t i = 0; i < texte.size(); ++i) {
    if (est_suite(static_cast<unsigned char>(texte[i]))) continue;
    // Stops at the lead byte of character n+1. For "été" (C3 A9 74 C3 A9) and n = 2 that is byte
    // 3, giving "ét". With n = 0, a non-empty text gives an empty string.
    if (compte == n) return std::string(texte.substr(0, i));
    ++compte;
  }
  return std::string(texte);
}

}  // namespace talmor::lan
