#include "host/fichiers/nom_fichier.h"

#include <cstddef>

namespace talmor::host {
namespace {

// Length of the UTF-8 sequence that starts at `debut`, or 1 for a byte that
// does not start a well-formed sequence (it then stands for one character).
std::size_t longueur_sequence_utf8(std::string_view texte, std::size_t debut) {
  const auto octet = static_cast<unsigned char>(texte[debut]);
  std::size_t longueur = 1;
  unsigned char min_second = 0x80, max_second = 0xBF;
  if (octet >= 0xC2 && octet <= 0xDF) {
    longueur = 2;
  } else if (octet >= 0xE0 && octet <= 0xEF) {
    longueur = 3;
    if (octet == 0xE0) min_second = 0xA0;
    if (octet == 0xED) max_second = 0x9F;
  } else if (octet >= 0xF0 && octet <= 0xF4) {
    longueur = 4;
    if (octet == 0xF0) min_second = 0x90;
    if (octet == 0xF4) max_second = 0x8F;
  } else {
    return 1;
  }
  if (debut + longueur > texte.size()) return 1;
  for (std::size_t i = 1; i < longueur; ++i) {
    const auto suite = static_cast<unsigned char>(texte[debut + i]);
    const unsigned char min = i == 1 ? min_second : 0x80;
    const unsigned char max = i == 1 ? max_second : 0xBF;
    if (suite < min || suite > max) return 1;
  }
  return longueur;
}

}  // namespace

char filtrer_caracteres_nom(char32_t c) {
  const bool garde = (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
                     (c >= U'0' && c <= U'9') || c == U' ' || c == U'_' || c == U'-' ||
                     c == U'.';
  return garde ? static_cast<char>(c) : '_';
}

std::string nettoyer_nom_fichier(std::string_view texte, std::string_view defaut) {
  std::string nom;
  nom.reserve(texte.size());
  for (std::size_t i = 0; i < texte.size();) {
    const std::size_t longueur = longueur_sequence_utf8(texte, i);
    // Only the ASCII scalar values can be kept; any longer sequence maps to "_".
    nom.push_back(longueur == 1 ? filtrer_caracteres_nom(static_cast<unsigned char>(texte[i]))
                                : '_');
    i += longueur;
  }
  // After the map, spaces are the only white space left; then the dots go.
  // The two trims run once each, in this order.
  const auto debut_blanc = nom.find_first_not_of(' ');
  if (debut_blanc == std::string::npos) return std::string(defaut);
  nom = nom.substr(debut_blanc, nom.find_last_not_of(' ') - debut_blanc + 1);
  const auto debut_point = nom.find_first_not_of('.');
  if (debut_point == std::string::npos) return std::string(defaut);
  nom = nom.substr(debut_point, nom.find_last_not_of('.') - debut_point + 1);
  if (nom.find("..") != std::string::npos) return std::string(defaut);
  return nom;
}

}  // namespace talmor::host
