/*
 * Tests the replay of collaborators' unpulled writes, the application of owner snapshots, the
 * parsing route and the restart path through the state file. Most cases build a DonneesWifi from
 * BancSnapshot or the essai fixture, apply a snapshot, then compare parts of the state and what
 * was swapped back into the snapshot.
 */
#include "lan/routes/snapshot.h"

#include <gtest/gtest.h>

#include <fstream>

#include "lan/essais/etat_wifi_essai.h"
#include "lan/fichier_etat/fichier_etat.h"
#include "lan/rejeu/rejeu.h"
#include "lan/routes/commandes.h"

namespace talmor::lan {
namespace {

const char* kTable = "recoltes_terres_vives";

// Every operation built here carries op_uuid "o", the id the held-by-owner cases list.
Json upsert(const char* table, Json fiche) {
  return {{"op_uuid", "o"}, {"type", "upsert"}, {"table", table}, {"record", std::move(fiche)}};
}

Json suppression(const char* table, const char* id) {
  return {{"op_uuid", "o"}, {"type", "delete"}, {"table", table}, {"id", id}};
}

// An upsert replaces each matching record in place or appends, and a delete removes every record
// with that id. Operations apply in queue order. A missing table is created even by a delete or a
// recordless upsert. A table named "" or whose value is not an array is left alone. An operation
// whose op_uuid is held is skipped.
TEST(RejouerMutations, ReappliqueLesEcrituresNonTirees) {
  struct Cas {
    const char* nom;
    Json tables;
    std::vector<Json> file;
    Json attendu;
    std::vector<std::string> detenues = {};
  } cas[] = {
      {"ajout_en_fin",
       {{kTable, {{{"id", "a"}}}}},
       {upsert(kTable, {{"id", "b"}})},
       {{kTable, {{{"id", "a"}}, {{"id", "b"}}}}}},
      {"remplacement_sur_place",
       {{kTable, {{{"id", "a"}, {"v", 1}}, {{"id", "b"}}}}},
       {upsert(kTable, {{"id", "a"}, {"v", 2}})},
       {{kTable, {{{"id", "a"}, {"v", 2}}, {{"id", "b"}}}}}},
      {"suppression_de_tous",
       {{kTable, {{{"id", "a"}}, {{"id", "b"}}, {{"id", "a"}}}}},
       {suppression(kTable, "a")},
       {{kTable, {{{"id", "b"}}}}}},
      {"table_creee", Json::object(), {upsert(kTable, {{"id", "a"}})}, {{kTable, {{{"id", "a"}}}}}},
      {"table_creee_vide", Json::object(), {suppression(kTable, "a")}, {{kTable, Json::array()}}},
      {"ordre_de_la_file",
       Json::object(),
       {upsert(kTable, {{"id", "a"}, {"v", 1}}), upsert(kTable, {{"id", "a"}, {"v", 2}}),
        suppression(kTable, "x")},
       {{kTable, {{{"id", "a"}, {"v", 2}}}}}},
      {"ignorees",
       {{"liste", 3}},
       {upsert("", {{"id", "a"}}),
        upsert("liste", {{"id", "a"}}),
        {{"type", "upsert"}, {"table", kTable}},
        {{"type", "autre"}, {"table", "t2"}}},
       {{"liste", 3}, {kTable, Json::array()}, {"t2", Json::array()}}},
      // The owner's store holds the write and changed the record since.
      {"detenue_par_le_proprietaire",
       {{kTable, {{{"id", "a"}, {"v", 3}}}}},
       {upsert(kTable, {{"id", "a"}, {"v", 2}}), suppression(kTable, "a")},
       {{kTable, {{{"id", "a"}, {"v", 3}}}}},
       {"o"}},
  };
  // rejouer_mutations edits the tables in place, so the same object is compared.
  for (auto& c : cas) {
    rejouer_mutations(c.tables, c.file, c.detenues);
    EXPECT_EQ(c.tables, c.attendu) << c.nom;
  }
}

// Two active accounts, three sessions (one without compte_id), one invitation, one record and one
// queued collaborator write.
struct BancSnapshot {
  DonneesWifi d;
  BancSnapshot() {
    d.comptes = {{{"id", "c1"}, {"actif", true}}, {{"id", "c2"}, {"actif", true}}};
    d.sessions = {{{"token", "t1"}, {"compte_id", "c1"}, {"revoquee", false}},
                  {{"token", "t2"}, {"compte_id", "c2"}, {"revoquee", false}},
                  {{"token", "t3"}, {"revoquee", false}}};
    d.invitations = {{{"code", "111111"}}};
    d.tables = {{kTable, {{{"id", "ancien"}}}}};
    d.mutations = {upsert(kTable, {{"id", "collab"}})};
  }
};

TEST(AppliquerSnapshot, RemplaceLaCopieEtRejoueLaFile) {
  BancSnapshot banc;
  Json s = {{"app_nom", "TALMOR Pro"},
                  {"app_version", 220},
                  {"identifiant_paquet", "com.talmor.pro"},
                  {"structure", {{"nomOrganisme", "Ferme"}}},
                  {"comptes", {{{"id", "c1"}, {"actif", true}}, {{"id", "c2"}, {"actif", false}}}},
                  {"invitations", Json::array()},
                  {"tables", {{kTable, {{{"id", "owner"}}}}}},
                  {"tombstones", {{{"table", kTable}, {"id", "z"}}}}};
  // Kept aside because applying swaps the snapshot's parts out of s.
  const Json envoye = s;
  appliquer_snapshot_wifi(banc.d, s);
  EXPECT_EQ(banc.d.app_nom, "TALMOR Pro");
  // The numeric app_version is not text, so the field keeps its earlier value.
  EXPECT_EQ(banc.d.app_version, "1.2.0");
  EXPECT_EQ(banc.d.identifiant_paquet, "com.talmor.pro");
  EXPECT_EQ(banc.d.structure, envoye["structure"]);
  EXPECT_EQ(banc.d.comptes, envoye["comptes"].get<std::vector<Json>>());
  EXPECT_TRUE(banc.d.invitations.empty());
  // The owner's record comes first, and the replayed queued write is appended after it.
  EXPECT_EQ(banc.d.tables, (Json{{kTable, {{{"id", "owner"}}, {{"id", "collab"}}}}}));
  // Replaying does not consume the queue.
  EXPECT_EQ(banc.d.mutations.size(), 1u);
  EXPECT_EQ(banc.d.tombstones.size(), 1u);
  EXPECT_EQ(banc.d.sessions[0]["revoquee"], false);
  // c2 became inactive in the new account list.
  EXPECT_EQ(banc.d.sessions[1]["revoquee"], true);
  EXPECT_EQ(banc.d.sessions[2]["revoquee"], true);  // no compte_id, no account with id ""
  // One application adds one to the starting revision of 1.
  EXPECT_EQ(banc.d.revision, 2u);
  // The snapshot keeps what was replaced, to be freed once the lock is released.
  EXPECT_EQ(s["tables"], (Json{{kTable, {{{"id", "ancien"}}}}}));
  EXPECT_EQ(s["invitations"], (Json{{{"code", "111111"}}}));
}

// The history the owner's page keeps on records and deletion markers is its
// own: the server passes it on to the phones as it came.
TEST(AppliquerSnapshot, GardeTellesQuellesLesClesQuIlNeConnaitPas) {
  BancSnapshot banc;
  const Json fiche = {{"id", "f1"}, {"op_uuid", "o1"}, {"historique", {"1a2b3c4d", "5e6f7a8b"}}};
  const Json marqueur = {{"table", kTable}, {"id", "z"}, {"historique", {"9c0d1e2f"}}};
  Json s = {{"tables", {{kTable, {fiche}}}}, {"tombstones", {marqueur}}};
  // Emptied so no replay touches the record and the snapshot's record is compared exactly.
  banc.d.mutations.clear();
  appliquer_snapshot_wifi(banc.d, s);
  EXPECT_EQ(banc.d.tables[kTable], Json::array({fiche}));
  EXPECT_EQ(banc.d.tombstones, std::vector<Json>{marqueur});
}

TEST(AppliquerSnapshot, DrapeauxEtClesAbsentesProtegentLEtat) {
  BancSnapshot banc;
  banc.d.comptes_maj = true;
  banc.d.invitations_maj = true;
  const DonneesWifi avant = banc.d;
  Json s = {
      {"comptes", Json::array()}, {"invitations", Json::array()}, {"structure", "texte"}};
  appliquer_snapshot_wifi(banc.d, s);
  appliquer_snapshot_wifi(banc.d, s);
  EXPECT_EQ(banc.d.comptes, avant.comptes);
  EXPECT_EQ(banc.d.invitations, avant.invitations);
  EXPECT_EQ(banc.d.sessions, avant.sessions);
  EXPECT_EQ(banc.d.tables, avant.tables);  // no tables: nothing replayed
  EXPECT_EQ(banc.d.structure, avant.structure);
  // Each call bumps the revision even though it took nothing: 1 + 2.
  EXPECT_EQ(banc.d.revision, 3u);
}

TEST(AppliquerSnapshot, UneEcritureQueLeProprietaireDetientNEstPasRejouee) {
  essai::EtatWifiEssai banc;
  // Handed over, stored by the owner, changed again by the owner; not yet confirmed.
  banc.d.mutations = {upsert(kTable, {{"id", "r"}, {"v", 1}})};
  const Json plus_recente = {{kTable, {{{"id", "r"}, {"v", 2}}}}};
  // "o" is the op_uuid of the queued write, so the owner is said to hold it.
  const Json s = {{"tables", plus_recente}, {"operations_lan_appliquees", {"autre", "o"}}};
  // Each application takes its snapshot's parts: each gets its own copy.
  const auto appliquer = [](DonneesWifi& d, Json copie) { appliquer_snapshot_wifi(d, copie); };
  appliquer(banc.d, s);
  EXPECT_EQ(banc.d.tables, plus_recente);
  EXPECT_EQ(banc.d.mutations.size(), 1u);  // still handed over until confirmed

  // The same after a restart, where the queue comes back from the file.
  enregistrer_etat_wifi(banc.d, banc.env.base_etat);
  DonneesWifi apres;
  appliquer(apres, s);
  // The reload brings the queue back from the file but leaves the tables as they are, since the
  // list taken from the snapshot names "o".
  recharger_etat_wifi(apres, banc.env.base_etat, essai::kDebut);
  EXPECT_EQ(apres.tables, plus_recente);
  EXPECT_EQ(apres.mutations.size(), 1u);

  // A snapshot that does not say what the owner holds has the write replayed.
  appliquer(banc.d, {{"tables", plus_recente}});
  // Without the list, the queued v 1 overwrites the owner's v 2.
  EXPECT_EQ(banc.d.tables, (Json{{kTable, {{{"id", "r"}, {"v", 1}}}}}));
}

TEST(MajSnapshot, TexteInvalideOuNonObjet) {
  WifiRuntime runtime;
  auto invalide = maj_snapshot_wifi(runtime, "{pas du json");
  ASSERT_FALSE(invalide.ok());
  // rfind at position 0 checks the prefix; the next line requires the parser's message after it.
  EXPECT_EQ(invalide.erreur().rfind("Snapshot JSON invalide : ", 0), 0u);
  EXPECT_GT(invalide.erreur().size(), std::string("Snapshot JSON invalide : ").size());
  // A failed parse leaves the state untouched.
  EXPECT_EQ(runtime.donnees->valeur.revision, 1u);

  auto liste = maj_snapshot_wifi(runtime, "[1,2]");
  ASSERT_TRUE(liste.ok());
  // A JSON array parses, takes nothing and still bumps the revision.
  EXPECT_EQ(liste.valeur(), "{\"ok\":true,\"revision\":2}");
  EXPECT_EQ(runtime.donnees->valeur.app_nom, "TALMOR");
}

TEST(EtatPersistant, LesEcrituresNonTireesReviennentApresUnRedemarrage) {
  essai::EtatWifiEssai banc;
  banc.d.mutations = {upsert(kTable, {{"id", "collab"}})};
  enregistrer_etat_wifi(banc.d, banc.env.base_etat);

  DonneesWifi apres;
  apres.tables = {{kTable, {{{"id", "owner"}}}}};
  // No owner list names the write here, so the reload replays the file's queue onto the tables.
  recharger_etat_wifi(apres, banc.env.base_etat, essai::kDebut);
  EXPECT_EQ(apres.mutations, banc.d.mutations);
  EXPECT_EQ(apres.tables, (Json{{kTable, {{{"id", "owner"}}, {{"id", "collab"}}}}}));

  // A file of an earlier version, without the queue, leaves it as it is.
  const auto chemin = *chemin_etat_wifi(banc.env.base_etat, apres.identifiant_paquet);
  // Overwrites the saved state with a file that has a revision but no queue key.
  std::ofstream(chemin) << R"({"applied_op_uuids":[],"revision":3,"sessions":[]})";
  recharger_etat_wifi(apres, banc.env.base_etat, essai::kDebut);
  EXPECT_EQ(apres.mutations.size(), 1u);
  // The revision is taken from the file.
  EXPECT_EQ(apres.revision, 3u);
}

}  // namespace
}  // namespace talmor::lan
