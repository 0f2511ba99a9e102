/*
 * Keeps the compact JSON text of the tables object for a revision and rebuilds only what has been
 * marked changed. Each array table caches the compact text of each record, and a non-array table
 * caches its whole text. Writers mark a written record, a changed table, or everything; each mark
 * clears the cached revision. `texte` then rebuilds using the marks, and `empreinte` hashes the
 * result once per build.
 */
#include "lan/http/tables_serialisees.h"

#include "lan/http/http.h"

namespace talmor::lan {

void TablesSerialisees::fiche_ecrite(const std::string& table, std::size_t position) {
  tables_[table].positions_ecrites.insert(position);
  revision_.reset();
}

void TablesSerialisees::table_changee(const std::string& table) {
  tables_[table].entiere = true;
  revision_.reset();
}

void TablesSerialisees::tout_changer() {
  tout_change_ = true;
  revision_.reset();
}

// Example: 3 records cached, the list now holds 5 and position 1 was marked, so records 1, 3 and 4
// are serialised again. A shorter list, or a table marked whole, is serialised entirely.
void TablesSerialisees::mettre_a_jour(const Json& valeur, Table& table) {
  if (!valeur.is_array()) {
    table.fiches.clear();
    table.valeur = json_compact(valeur);
    table.entiere = true;
    table.positions_ecrites.clear();
    return;
  }
  table.valeur.clear();
  // A write only replaces a record in place or appends one: fewer records
  // than before means the marks do not tell the whole story.
  if (table.entiere || valeur.size() < table.fiches.size()) table.fiches.clear();
  const std::size_t connues = table.entiere ? 0 : table.fiches.size();
  table.fiches.resize(valeur.size());
  for (std::size_t i = connues; i < valeur.size(); ++i) table.fiches[i] = json_compact(valeur[i]);
  for (const std::size_t i : table.positions_ecrites) {
    if (i < connues) table.fiches[i] = json_compact(valeur[i]);
  }
  table.entiere = false;
  table.positions_ecrites.clear();
}

std::shared_ptr<const std::string> TablesSerialisees::texte(const Json& tables,
                                                            std::uint64_t revision) {
  // A mark clears `revision_`, so even the same revision is rebuilt after any mark.
  if (revision_ == revision && texte_) return texte_;
  empreinte_.reset();
  // A reset, or a value that is not an object, drops every per-table cache.
  if (tout_change_ || !tables.is_object()) tables_.clear();
  tout_change_ = false;
  if (!tables.is_object()) {
    revision_ = revision;
    return texte_ = std::make_shared<const std::string>(json_compact(tables));
  }
  // Drops caches for tables that are no longer present.
  std::erase_if(tables_, [&](const auto& paire) { return !tables.contains(paire.first); });

  auto texte = std::make_shared<std::string>();
  // Only a reservation: 2 for the braces, and per table 6 for quotes, colon, brackets and comma,
  // plus records and their commas; escaped names may need more.
  std::size_t taille = 2;
  for (const auto& [nom, valeur] : tables.items()) {
    Table& table = tables_[nom];
    mettre_a_jour(valeur, table);
    taille += nom.size() + 6 + table.valeur.size();
    for (const std::string& fiche : table.fiches) taille += fiche.size() + 1;
  }
  texte->reserve(taille);
  texte->push_back('{');
  bool premiere_table = true;
  for (const auto& [nom, valeur] : tables.items()) {
    if (!premiere_table) texte->push_back(',');
    premiere_table = false;
    // The name goes through the JSON writer so that it is quoted and escaped.
    texte->append(json_compact(Json(nom))).push_back(':');
    const Table& table = tables_[nom];
    if (!valeur.is_array()) {
      texte->append(table.valeur);
      continue;
    }
    texte->push_back('[');
    for (std::size_t i = 0; i < table.fiches.size(); ++i) {
      if (i > 0) texte->push_back(',');
      texte->append(table.fiches[i]);
    }
    texte->push_back(']');
  }
  texte->push_back('}');
  revision_ = revision;
  texte_ = std::move(texte);
  return texte_;
}

}  // namespace talmor::lan

namespace talmor::lan {

std::uint64_t TablesSerialisees::empreinte(const Json& tables, std::uint64_t revision) {
  const auto a_jour = texte(tables, revision);
  // Computed once per built text, since each rebuild clears `empreinte_`.
  if (!empreinte_) empreinte_ = empreinte_texte(*a_jour);
  return *empreinte_;
}

// Starting from `depart`, each byte is XORed in and then multiplied by the constant, with the
// multiplication wrapping modulo 2^64.
std::uint64_t empreinte_texte(std::string_view octets, std::uint64_t depart) {
  std::uint64_t h = depart;
  for (const unsigned char octet : octets) {
    h ^= octet;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace talmor::lan
