#include "lan/http/index_fiches.h"

#include <gtest/gtest.h>

#include <random>

#include "lan/etat/lecture_json.h"

namespace talmor::lan {
namespace {

// What a scan from the start finds: the reference the index must match.
std::optional<std::size_t> par_balayage(const Json& liste, const std::string& id) {
  for (std::size_t i = 0; i < liste.size(); ++i) {
    if (a_pour_id(liste[i], id)) return i;
  }
  return std::nullopt;
}

TEST(IndexFiches, TrouveCeQuUnBalayageTrouve) {
  // Writes, removals and replacements at random over a few ids, with records
  // of the same id twice, without id, and ids that are not texts.
  std::mt19937 alea(7);
  IndexFiches index;
  Json tables = Json::object();
  for (int tour = 0; tour < 3000; ++tour) {
    const std::string table = "t" + std::to_string(alea() % 2);
    const std::string id = "r" + std::to_string(alea() % 30);
    if (!tables.contains(table)) tables[table] = Json::array();
    Json& liste = tables[table];
    const auto trouvee = index.trouver(table, liste, id);
    ASSERT_EQ(trouvee, par_balayage(liste, id)) << "tour " << tour;
    switch (alea() % 8) {
      case 0:
        retirer_par_id(liste, id);
        index.table_changee(table);
        break;
      case 1:  // a second record of an id already there (an owner's snapshot may hold one)
        liste.push_back({{"id", id}, {"double", true}});
        index.table_changee(table);
        break;
      case 2:
        liste.push_back({{"id", alea() % 2 ? Json(7) : Json()}});
        index.table_changee(table);
        break;
      case 3:
        if (alea() % 10 == 0) {
          tables = {{"t0", {{{"id", "r1"}}, {{"id", "r1"}}}}};
          index.tout_changer();
        }
        break;
      default:  // the write route: in place, or appended
        if (trouvee) {
          liste[*trouvee] = {{"id", id}, {"tour", tour}};
        } else {
          liste.push_back({{"id", id}, {"tour", tour}});
          index.fiche_ajoutee(table, id, liste.size() - 1);
        }
    }
  }
}

TEST(IndexFiches, UneListeChangeeSansAvisEstRelue) {
  IndexFiches index;
  Json liste = {{{"id", "a"}}, {{"id", "b"}}, {{"id", "c"}}};
  ASSERT_EQ(index.trouver("t", liste, "c"), 2u);

  struct Cas {
    const char* nom;
    void (*changer)(Json&);
    const char* id;
    std::optional<std::size_t> attendue;
  };
  const Cas cas[] = {
      {"un enregistrement retiré", [](Json& l) { l.erase(l.begin()); }, "c", 1},
      {"un enregistrement ajouté",
       [](Json& l) {
         l.push_back({{"id", "d"}});
       },
       "d", 2},
      {"deux enregistrements échangés", [](Json& l) { std::swap(l[0], l[1]); }, "c", 0},
  };
  for (const Cas& c : cas) {
    c.changer(liste);
    EXPECT_EQ(index.trouver("t", liste, c.id), c.attendue) << c.nom;
    EXPECT_EQ(index.trouver("t", liste, c.id), par_balayage(liste, c.id)) << c.nom;
  }
  EXPECT_EQ(index.trouver("t", Json::object(), "c"), std::nullopt) << "pas une liste";
}

}  // namespace
}  // namespace talmor::lan
