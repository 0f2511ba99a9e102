/*
 * Reads integers and texts out of JSON records, answering absent when a value is missing or of the
 * wrong type, and finds a record in a list by one of its text fields.
 */
#include "lan/etat/lecture_json.h"

namespace talmor::lan {

std::optional<std::uint64_t> lire_entier(const Json& objet, std::string_view cle) {
  if (!objet.is_object()) return std::nullopt;
  auto it = objet.find(cle);
  if (it == objet.end() || !it->is_number_integer()) return std::nullopt;
  // Values built in code may be signed integers; parsed ones are unsigned when >= 0.
  if (!it->is_number_unsigned() && it->get<std::int64_t>() < 0) return std::nullopt;
  return it->get<std::uint64_t>();
}

const std::string* lire_texte(const Json& objet, std::string_view cle) {
  if (!objet.is_object()) return nullptr;
  auto it = objet.find(cle);
  if (it == objet.end() || !it->is_string()) return nullptr;
  // Points into `objet`; valid while that member is neither changed nor removed.
  return &it->get_ref<const std::string&>();
}

Json* trouver_par_texte(std::vector<Json>& liste, std::string_view cle, std::string_view valeur) {
  for (auto& element : liste) {
    // Non-objects and elements without a text at `cle` are skipped.
    const std::string* texte = lire_texte(element, cle);
    if (texte && *texte == valeur) return &element;
  }
  return nullptr;
}

}  // namespace talmor::lan
