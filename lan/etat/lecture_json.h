// Typed reads of the stored JSON records, and shorthands over them for the
// routes and commands, which mostly want a text with a default and the
// boolean true.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talmor::lan {

using Json = nlohmann::json;

// A time or a count: only a non-negative integer counts; anything else is absent.
std::optional<std::uint64_t> lire_entier(const Json& objet, std::string_view cle);
// The text at `cle`, or nothing when missing or not a text.
const std::string* lire_texte(const Json& objet, std::string_view cle);
// The first element whose `cle` holds a text equal to `valeur`, byte for byte.
Json* trouver_par_texte(std::vector<Json>& liste, std::string_view cle, std::string_view valeur);

// The text at `cle`, or `defaut` when it is missing or not a text.
inline std::string texte_ou(const Json& objet, std::string_view cle, std::string_view defaut = {}) {
  const std::string* texte = lire_texte(objet, cle);
  return texte ? *texte : std::string(defaut);
}

// True only for the boolean true.
inline bool est_vrai(const Json& objet, std::string_view cle) {
  if (!objet.is_object()) return false;
  auto it = objet.find(cle);
  return it != objet.end() && it->is_boolean() && it->get<bool>();
}

// Whether the record's `id` is a text equal to `id`.
inline bool a_pour_id(const Json& element, std::string_view id) {
  const std::string* texte = lire_texte(element, "id");
  return texte && *texte == id;
}

// Removes from a list of records every one whose `id` is `id`, keeping the
// order of the others.
inline void retirer_par_id(Json& liste, std::string_view id) {
  Json restants = Json::array();
  for (const Json& r : liste) {
    if (!a_pour_id(r, id)) restants.push_back(r);
  }
  liste = std::move(restants);
}

}  // namespace talmor::lan
