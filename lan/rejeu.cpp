/*
 * Applies recorded mutations to JSON tables in order. Each names a table, created as an empty list
 * when absent. An "upsert" replaces the record with the same id or appends it; a "delete" removes
 * by id; other types change nothing.
 */
#include "lan/rejeu.h"

#include <algorithm>

#include "lan/lecture_json.h"

namespace talmor::lan {

namespace {

void rejouer(Json& liste, const Json& m) {
  const std::string type = texte_ou(m, "type");
  if (type == "upsert") {
    // An upsert without a record is ignored.
    if (!m.contains("record")) return;
    const std::string id = texte_ou(m["record"], "id");
    auto meme =
        std::find_if(liste.begin(), liste.end(), [&](const Json& r) { return a_pour_id(r, id); });
    if (meme != liste.end()) {
      *meme = m["record"];
    } else {
      liste.push_back(m["record"]);
    }
  } else if (type == "delete") {
    const std::string id = texte_ou(m, "id");
    retirer_par_id(liste, id);
  }
}

}  // namespace

void rejouer_mutations(Json& tables, const std::vector<Json>& mutations) {
  for (const Json& m : mutations) {
    const std::string table = texte_ou(m, "table");
    // Mutations naming no table are skipped.
    if (table.empty()) continue;
    if (!tables.contains(table)) tables[table] = Json::array();
    Json& liste = tables[table];
    // A table whose value is not a list is left untouched.
    if (!liste.is_array()) continue;
    rejouer(liste, m);
  }
}

}  // namespace talmor::lan
