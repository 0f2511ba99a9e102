/*
 * Checks that TablesSerialisees gives the same text as a full json_compact of the tables after
 * each kind of reported change. It also checks that the text is built at most once per revision. A
 * seeded random run then checks that marks kept across several revisions still give the right
 * text.
 */
#include "lan/http/tables_serialisees.h"

#include <gtest/gtest.h>

#include <random>

#include "lan/etat/lecture_json.h"
#include "lan/http/http.h"

namespace talmor::lan {
namespace {

TEST(TablesSerialisees, MemeTexteQuUneSerialisationEntiere) {
  TablesSerialisees cache;
  // One record with non-ASCII bytes, an empty list, a table that is not a list and a name that
  // needs escapes: the joined text must match the full serialiser on each.
  Json tables = {{"b", {{{"id", "r1"}, {"nom", "é\xFF"}}, {{"id", "r2"}}}},
                 {"a", Json::array()},
                 {"illisible", "pas une liste"},
                 {"\"guillemets\"", {{{"id", "x"}}}}};
  std::uint64_t revision = 1;
  EXPECT_EQ(*cache.texte(tables, revision), json_compact(tables));

  tables["b"][0]["nom"] = "changé";
  cache.fiche_ecrite("b", 0);
  EXPECT_EQ(*cache.texte(tables, ++revision), json_compact(tables));

  // An append is reported at its new index: the list had two records, so position 2.
  tables["b"].push_back({{"id", "r3"}});
  cache.fiche_ecrite("b", 2);
  tables["nouvelle"] = Json::array({{{"id", "n1"}}});
  cache.fiche_ecrite("nouvelle", 0);
  EXPECT_EQ(*cache.texte(tables, ++revision), json_compact(tables));

  retirer_par_id(tables["b"], "r2");
  cache.table_changee("b");
  EXPECT_EQ(*cache.texte(tables, ++revision), json_compact(tables));

  // Tables the cache still holds vanish here, which is why this change is reported with
  // tout_changer.
  tables = {{"c", {{{"id", "r1"}}}}};
  cache.tout_changer();
  EXPECT_EQ(*cache.texte(tables, ++revision), json_compact(tables));
  EXPECT_EQ(*cache.texte(Json::object(), ++revision), "{}");
}

TEST(TablesSerialisees, UneFoisParRevision) {
  TablesSerialisees cache;
  Json tables = {{"t", {{{"id", "r1"}}}}};
  const auto premier = cache.texte(tables, 7);
  // Same revision: the same text, without looking at the tables again.
  EXPECT_EQ(cache.texte(Json::object(), 7), premier);
  // A new revision builds a new string even when its text has not changed.
  EXPECT_NE(cache.texte(tables, 8), premier);
  EXPECT_EQ(*cache.texte(tables, 8), *premier);
}

TEST(TablesSerialisees, SuiteAleatoireDEcrituresEtDeSuppressions) {
  std::mt19937 alea(42);
  TablesSerialisees cache;
  Json tables = Json::object();
  for (std::uint64_t revision = 1; revision <= 400; ++revision) {
    const std::string table = "t" + std::to_string(alea() % 3);
    const std::string id = "r" + std::to_string(alea() % 20);
    if (!tables.contains(table)) tables[table] = Json::array();
    Json& liste = tables[table];
    if (alea() % 4 == 0) {
      retirer_par_id(liste, id);
      cache.table_changee(table);
    } else {
      const Json fiche = {{"id", id}, {"valeur", revision}};
      auto meme =
          std::find_if(liste.begin(), liste.end(), [&](const Json& r) { return a_pour_id(r, id); });
      // Taken before push_back, so for an append it is the old size, which is the index the new
      // record gets.
      const auto position = static_cast<std::size_t>(meme - liste.begin());
      if (meme != liste.end()) {
        *meme = fiche;
      } else {
        liste.push_back(fiche);
      }
      cache.fiche_ecrite(table, position);
    }
    // Only about one revision in three is checked, so marks from several changes pile up before
    // each read.
    if (alea() % 3 == 0) {
      ASSERT_EQ(*cache.texte(tables, revision), json_compact(tables)) << revision;
    }
  }
}

}  // namespace
}  // namespace talmor::lan
