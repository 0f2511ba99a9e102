/*
 * Applies queued writes, oldest first, to the lists of a map of tables. An upsert replaces the
 * record with the same id or appends it. A delete removes the records with that id. One
 * IndexFiches serves the whole replay and is kept in step after every append or removal.
 */
#include "lan/rejeu/rejeu.h"

#include <unordered_set>

#include "lan/etat/lecture_json.h"
#include "lan/http/index_fiches.h"

namespace talmor::lan {

namespace {

// `index` follows `liste`, so a long queue of writes does not scan the
// table once per write.
void rejouer(const std::string& table, Json& liste, const Json& m, IndexFiches& index) {
  const std::string type = texte_ou(m, "type");
  if (type == "upsert") {
    if (!m.contains("record")) return;
    const std::string id = texte_ou(m["record"], "id");
    // The index looks up the record with this id in `liste`. When it is not found, the record is
    // appended and its new last position is recorded.
    if (const auto meme = index.trouver(table, liste, id)) {
      liste[*meme] = m["record"];
    } else {
      liste.push_back(m["record"]);
      index.fiche_ajoutee(table, id, liste.size() - 1);
    }
  } else if (type == "delete") {
    const std::string id = texte_ou(m, "id");
    retirer_par_id(liste, id);
    // Removing shifts the records after it, so the index is told the table changed.
    index.table_changee(table);
  }
}

}  // namespace

void rejouer_mutations(Json& tables, const std::vector<Json>& mutations,
                       const std::vector<std::string>& operations_lan_appliquees) {
  IndexFiches index;
  const std::unordered_set<std::string> detenues(operations_lan_appliquees.begin(),
                                                 operations_lan_appliquees.end());
  for (const Json& m : mutations) {
    const std::string table = texte_ou(m, "table");
    // Writes the owner's store already holds are skipped, even if still queued.
    if (table.empty() || detenues.contains(texte_ou(m, "op_uuid"))) continue;
    // A table the map lacks starts as an empty list, so a first write creates it.
    if (!tables.contains(table)) tables[table] = Json::array();
    Json& liste = tables[table];
    if (!liste.is_array()) continue;
    rejouer(table, liste, m, index);
  }
}

}  // namespace talmor::lan
