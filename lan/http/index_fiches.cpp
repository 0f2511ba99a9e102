#include "lan/http/index_fiches.h"

#include "lan/etat/lecture_json.h"

namespace talmor::lan {

IndexFiches::Table& IndexFiches::construire(const std::string& table, const Json& liste) {
  Table& index = tables_[table];
  index.positions.clear();
  index.positions.reserve(liste.size());
  for (std::size_t i = 0; i < liste.size(); ++i) {
    // The first record of an id wins, as a scan from the start would find it.
    if (const std::string* id = lire_texte(liste[i], "id")) index.positions.try_emplace(*id, i);
  }
  index.taille = liste.size();
  return index;
}

std::optional<std::size_t> IndexFiches::trouver(const std::string& table, const Json& liste,
                                                const std::string& id) {
  if (!liste.is_array()) return std::nullopt;
  auto connue = tables_.find(table);
  // A list whose length moved without a word here is read again rather than
  // trusted: a wrong position would overwrite another record.
  Table& index = connue != tables_.end() && connue->second.taille == liste.size()
                     ? connue->second
                     : construire(table, liste);
  const auto position = index.positions.find(id);
  if (position == index.positions.end()) return std::nullopt;
  if (position->second < liste.size() && a_pour_id(liste[position->second], id))
    return position->second;
  // The list changed in place: look again from scratch.
  const Table& reconstruite = construire(table, liste);
  const auto trouvee = reconstruite.positions.find(id);
  if (trouvee == reconstruite.positions.end()) return std::nullopt;
  return trouvee->second;
}

void IndexFiches::fiche_ajoutee(const std::string& table, const std::string& id,
                                std::size_t position) {
  auto connue = tables_.find(table);
  if (connue == tables_.end()) return;  // built at the next look-up
  Table& index = connue->second;
  if (position != index.taille) return table_changee(table);
  index.positions.try_emplace(id, position);
  index.taille += 1;
}

void IndexFiches::table_changee(const std::string& table) { tables_.erase(table); }

void IndexFiches::tout_changer() { tables_.clear(); }

}  // namespace talmor::lan
