/*
 * Turns base64 text into raw bytes through a 256-entry lookup table built at compile time. White
 * space is removed by a separate pass, and the decoder refuses any white space it meets, so
 * callers such as enregistrer_fichier_local strip first and decode second.
 */
#include "host/fichiers/base64.h"

#include <array>
#include <cstdint>

namespace talmor::host {
namespace {

constexpr int kInvalide = -1;

// Every byte outside the 64-letter alphabet maps to kInvalide, and so does "=", which is why the
// decoder tests for "=" before it looks a byte up.
constexpr std::array<int, 256> table_valeurs() {
  std::array<int, 256> table{};
  table.fill(kInvalide);
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
  }
  return table;
}

constexpr auto kValeurs = table_valeurs();

}  // namespace

std::string retirer_blancs_base64(std::string_view texte) {
  std::string resultat;
  resultat.reserve(texte.size());
  for (const char c : texte) {
    if (c != '\t' && c != '\n' && c != '\f' && c != '\r' && c != ' ') resultat.push_back(c);
  }
  return resultat;
}

Resultat<std::string> decoder_base64(std::string_view octets) {
  std::string resultat;
  resultat.reserve(octets.size() / 4 * 3 + 3);
  std::uint32_t accumulateur = 0;
  int bits = 0;
  for (const char c : octets) {
    if (c == '=') break;
    const int valeur = kValeurs[static_cast<unsigned char>(c)];
    if (valeur == kInvalide) return Erreur{"Caractère base64 invalide"};
    // Each letter adds six bits, and a byte is emitted each time eight are held. "QUI" gives 18
    // bits: two bytes, "AB", and two left-over bits that are dropped. Older high bits fall off the
    // unsigned shift, and the & 0xFF keeps only the byte being emitted.
    accumulateur = (accumulateur << 6) | static_cast<std::uint32_t>(valeur);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      resultat.push_back(static_cast<char>((accumulateur >> bits) & 0xFF));
    }
  }
  return resultat;
}

}  // namespace talmor::host
