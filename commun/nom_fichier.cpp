#include "commun/nom_fichier.h"

#include <algorithm>
#include <cstddef>

#include "commun/texte.h"

namespace talmor::commun {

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
    // A byte that starts no well-formed sequence stands for one character.
    const std::size_t longueur = std::max<std::size_t>(longueur_sequence_utf8(texte, i), 1);
    // Only ASCII scalar values can be kept; any longer sequence maps to "_".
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

}  // namespace talmor::commun
