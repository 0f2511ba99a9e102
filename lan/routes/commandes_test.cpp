/*
 * Tests the owner's commands on a fixture with two accounts, two reserved invitations and two
 * pending requests, reading the JSON texts the commands return. Writes enter the queue through the
 * collaborators' mutate route, so pulls, confirmations and restarts are checked on what that route
 * logs. A restart is simulated by reloading the state folder into a fresh runtime. An injected
 * disk failure shows what a failed save hands over and keeps.
 */
#include "lan/routes/commandes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "lan/essais/disque_essai.h"
#include "lan/essais/etat_wifi_essai.h"
#include "lan/fichier_etat/fichier_etat.h"
#include "lan/routes/routes_connexion.h"
#include "lan/routes/routes_donnees.h"

namespace talmor::lan {
namespace {

using essai::EtatWifiEssai;
using essai::kDebut;

// c1 is active and c2 is not, so dem-2 exercises the refusal of an inactive account. dem-2 has no
// `device_label`. Both requests and invitations share codes pairwise: dem-1 with 111111, dem-2
// with 222222.
struct BancCommandes : EtatWifiEssai {
  BancCommandes() {
    d.comptes = {{{"id", "c1"}, {"identifiant", "awa"}, {"actif", true}, {"role", "operateur"}},
                 {{"id", "c2"}, {"identifiant", "ali"}, {"actif", false}}};
    d.invitations = {{{"code", "111111"}, {"statut", "reservee"}},
                     {{"code", "222222"}, {"statut", "reservee"}}};
    d.demandes = {{{"id", "dem-1"},
                   {"code", "111111"},
                   {"collaborateur_id", "c1"},
                   {"device_label", "Tablette"},
                   {"statut", "en_attente"},
                   {"cree_le_ms", kDebut}},
                  {{"id", "dem-2"},
                   {"code", "222222"},
                   {"collaborateur_id", "c2"},
                   {"statut", "en_attente"},
                   {"cree_le_ms", kDebut}}};
  }
  // Each helper parses the returned text, so the tests check the JSON a caller would receive.
  Json etat() { return Json::parse(etat_serveur_wifi(runtime, env)); }
  Json tirer(bool garder = false) {
    return Json::parse(tirer_mutations_wifi(runtime, env, garder));
  }
  Json confirmer(const std::vector<std::string>& ids) {
    return Json::parse(confirmer_mutations_wifi(runtime, env, ids));
  }
  // A collaborator's write accepted by the route, logged as the server logs it.
  void accepter(const Json& m) {
    Json redacteur = {
        {"id", "c1"}, {"identifiant", "awa"}, {"actif", true}, {"role", "gestionnaire"}};
    ASSERT_EQ(poster(route_mutate, m, &redacteur).statut, 200);
  }
  // The record id is "r-" followed by the op id, for example "o1" gives "r-o1", which the deletes
  // in LaFicheRemplaceeSuitLEcriture target.
  void accepter_ecriture(const std::string& op) {
    accepter({{"op_uuid", op},
              {"type", "upsert"},
              {"table", "recoltes_terres_vives"},
              {"record", {{"id", "r-" + op}}}});
  }
  void accepter_suppression(const std::string& op, const std::string& id) {
    accepter({{"op_uuid", op}, {"type", "delete"}, {"table", "recoltes_terres_vives"}, {"id", id}});
  }
  // The queue a restarted program reads back from the state folder.
  Json file_apres_redemarrage() const {
    DonneesWifi apres;
    recharger_etat_wifi(apres, env.base_etat, maintenant);
    WifiRuntime relance;
    relance.donnees->valeur = std::move(apres);
    // Pulls with `garder`, so reading the reloaded queue neither empties it nor rewrites the file.
    return Json::parse(tirer_mutations_wifi(relance, env, true))["mutations"];
  }
  // An op id missing from a write reads as "", which still shows up in the list.
  static std::vector<std::string> ids(const Json& mutations) {
    std::vector<std::string> liste;
    for (const Json& m : mutations) liste.push_back(m.value("op_uuid", ""));
    return liste;
  }
  Json decider(const std::string& id, bool accepter) {
    return Json::parse(decider_demande_wifi(runtime, id, accepter, env));
  }
};

// t1 is touched at the test time and stays active. t2's last activity is 300,001 ms before kDebut,
// and it is left out. Both requests, created at kDebut, count as pending 900,000 ms later.
TEST(EtatServeur, ArreteOuActif) {
  BancCommandes banc;
  banc.d.sessions = {nouvelle_session(banc.d.comptes[0], "t1", "PC", kDebut),
                     nouvelle_session(banc.d.comptes[0], "t2", "PC", kDebut - 300'001)};
  banc.maintenant = kDebut + 900'000;
  banc.d.sessions[0]["derniere_activite_ms"] = banc.maintenant;
  Json etat = banc.etat();
  EXPECT_EQ(etat["actif"], false);
  EXPECT_EQ(etat["url_base"], "");
  EXPECT_EQ(etat["ip"], "127.0.0.1");
  EXPECT_EQ(etat["port"], 47820);
  EXPECT_EQ(etat["revision"], 1);
  ASSERT_EQ(etat["sessions"].size(), 1u);
  EXPECT_EQ(etat["sessions"][0]["token"], "t1");
  EXPECT_EQ(etat["demandes"].size(), 2u);
  banc.maintenant += 1;  // 900,001 ms: no longer pending, still kept
  banc.runtime.actif->store(true);
  banc.d.ip = "192.168.1.20";
  etat = banc.etat();
  EXPECT_TRUE(etat["demandes"].empty());
  EXPECT_EQ(etat["url_base"], "http://192.168.1.20:47820");
  EXPECT_EQ(banc.d.demandes.size(), 2u);
}

// An empty queue still answers an empty list, with both `_maj` keys null.
TEST(TirerMutations, VideLaFileEtLesDrapeaux) {
  BancCommandes banc;
  Json vide = banc.tirer();
  EXPECT_EQ(vide["mutations"], Json::array());
  EXPECT_TRUE(vide["comptes_maj"].is_null());
  EXPECT_TRUE(vide["invitations_maj"].is_null());

  banc.d.mutations = {{{"op_uuid", "o1"}}};
  banc.d.comptes_maj = true;
  banc.d.invitations_maj = true;
  banc.d.revision = 8;
  // Without `garder`, the write is handed over and the queue is emptied in memory.
  Json tirees = banc.tirer();  // a page that never confirms: handed over once
  EXPECT_EQ(tirees["mutations"], Json::array({{{"op_uuid", "o1"}}}));
  EXPECT_EQ(tirees["comptes_maj"], Json(banc.d.comptes));
  EXPECT_EQ(tirees["invitations_maj"], Json(banc.d.invitations));
  EXPECT_EQ(tirees["revision"], 8);
  EXPECT_TRUE(banc.d.mutations.empty());
  EXPECT_FALSE(banc.d.comptes_maj || banc.d.invitations_maj);
  EXPECT_TRUE(banc.fichier_ecrit());  // the emptied queue is saved too
  // A second pull gets nothing: the write and the lists were handed over once.
  Json ensuite = banc.tirer();
  EXPECT_EQ(ensuite["mutations"], Json::array());
  EXPECT_TRUE(ensuite["comptes_maj"].is_null());
}

// A pull whose save fails hands nothing over: the writes stay queued and in
// the file, so a restart cannot hand them over a second time.
TEST(TirerMutations, UnEnregistrementEchoueNeLivreRienEtLeDit) {
  BancCommandes banc;
  essai::DisqueEssai disque;
  disque.brancher(banc.d);
  const std::vector<Json> file = {{{"op_uuid", "o1"}}, {{"op_uuid", "o2"}}};
  banc.d.mutations = file;
  // A first good save gives a baseline file holding o1 and o2, and the disk is not marked failing.
  ASSERT_TRUE(enregistrer_etat_wifi(banc.d, banc.env.base_etat));
  EXPECT_EQ(banc.etat()["disque_en_echec"], false);

  // Only the file replacement fails. The pull then hands over nothing, flags the disk, and keeps
  // the queue in memory and in the file.
  disque.remplacement_en_panne = true;
  Json tirees = banc.tirer();
  EXPECT_EQ(tirees["mutations"], Json::array());
  EXPECT_EQ(tirees["disque_en_echec"], true);
  EXPECT_EQ(banc.d.mutations, file);
  EXPECT_EQ(banc.etat()["disque_en_echec"], true) << "la fenêtre du patron le dit";
  DonneesWifi relu;
  recharger_etat_wifi(relu, banc.env.base_etat, kDebut);
  EXPECT_EQ(relu.mutations, file);

  // With the disk repaired, the next pull saves and hands over both writes, and the flag clears.
  disque.remplacement_en_panne = false;
  tirees = banc.tirer();
  EXPECT_EQ(tirees["mutations"], Json(file));
  EXPECT_EQ(tirees["disque_en_echec"], false);
  EXPECT_EQ(banc.etat()["disque_en_echec"], false);
}

using Ids = std::vector<std::string>;

TEST(TirerMutations, GardeesJusquALaConfirmation) {
  BancCommandes banc;
  enregistrer_etat_wifi(banc.d, banc.env.base_etat);  // as the collaborator's session did
  banc.accepter_ecriture("o1");
  banc.accepter_ecriture("o2");
  // The test expects one more accepted write to raise the revision by exactly one.
  const std::uint64_t revision = banc.d.revision;
  EXPECT_EQ(BancCommandes::ids(banc.tirer(true)["mutations"]), (Ids{"o1", "o2"}));
  banc.accepter_ecriture("o3");
  // Every pull hands over again what is not confirmed, in order of acceptance.
  EXPECT_EQ(BancCommandes::ids(banc.tirer(true)["mutations"]), (Ids{"o1", "o2", "o3"}));
  EXPECT_EQ(banc.d.revision, revision + 1);
  // Killed before any confirmation: all come back.
  EXPECT_EQ(BancCommandes::ids(banc.file_apres_redemarrage()), (Ids{"o1", "o2", "o3"}));

  // Order does not matter: both ids are confirmed, and o3 stays queued in memory and on disk.
  EXPECT_EQ(banc.confirmer({"o2", "o1"}), (Json{{"confirmees", 2}, {"ok", true}}));
  EXPECT_EQ(BancCommandes::ids(banc.tirer(true)["mutations"]), (Ids{"o3"}));
  EXPECT_EQ(BancCommandes::ids(banc.file_apres_redemarrage()), (Ids{"o3"}));
  // The applied ids stay: a repeat of a confirmed write is still recognised.
  EXPECT_EQ(banc.d.applied_op_uuids, (Ids{"o1", "o2", "o3"}));
}

// Which record each write replaced or deleted, read by the owner's page, is
// handed over with the write, also after a restart, from the log as from the
// whole file; a write queued by an older server, without it, comes back as it was.
TEST(TirerMutations, LaFicheRemplaceeSuitLEcriture) {
  // Expected trace: o0 was queued before the field existed and reads as absent. o1 replaces r-o1,
  // whose op was op-patron. o2 is a new record, so null. o3 deletes the r-o1 that o1 wrote, so
  // "o1". o4 deletes r-o1, already gone, so null.
  BancCommandes banc;
  banc.d.mutations.push_back(
      {{"op_uuid", "o0"}, {"type", "delete"}, {"table", "recoltes_terres_vives"}, {"id", "r-x"}});
  enregistrer_etat_wifi(banc.d, banc.env.base_etat);
  banc.d.tables = {{"recoltes_terres_vives", {{{"id", "r-o1"}, {"op_uuid", "op-patron"}}}}};
  banc.accepter_ecriture("o1");
  banc.accepter_ecriture("o2");
  banc.accepter_suppression("o3", "r-o1");
  banc.accepter_suppression("o4", "r-o1");
  const auto remplacees = [](const Json& mutations) {
    std::vector<Json> liste;
    for (const Json& m : mutations) liste.push_back(m.value("op_uuid_remplace", Json("absente")));
    return liste;
  };
  const std::vector<Json> attendues = {"absente", "op-patron", nullptr, "o1", nullptr};
  EXPECT_EQ(remplacees(banc.tirer(true)["mutations"]), attendues);
  // The first restart reads the file as the accepted writes left it.
  EXPECT_EQ(remplacees(banc.file_apres_redemarrage()), attendues);
  // The second reads it after a whole save rewrote it.
  enregistrer_etat_wifi(banc.d, banc.env.base_etat);
  EXPECT_EQ(remplacees(banc.file_apres_redemarrage()), attendues);
}

TEST(ConfirmerMutations, IdsInconnusSansEffet) {
  BancCommandes banc;
  banc.accepter_ecriture("o1");
  std::filesystem::remove_all(banc.dossier);  // any save would show
  // Empty, unknown, case-changed and padded ids all miss: matching is exact.
  for (const Ids& ids : {Ids{}, Ids{"inconnue"}, Ids{"", "O1", "o1 "}}) {
    EXPECT_EQ(banc.confirmer(ids), (Json{{"confirmees", 0}, {"ok", true}}));
  }
  EXPECT_EQ(BancCommandes::ids(banc.d.mutations), (Ids{"o1"}));
  EXPECT_FALSE(banc.fichier_ecrit());
}

TEST(ConfirmerMutations, EnregistrementEchoueLesEcrituresReviennent) {
  BancCommandes banc;
  banc.accepter_ecriture("o1");
  banc.accepter_ecriture("o2");
  enregistrer_etat_wifi(banc.d, banc.env.base_etat);
  banc.tirer(true);
  // The state file cannot be replaced: a folder stands at its name.
  const auto chemin = *chemin_etat_wifi(banc.env.base_etat, banc.d.identifiant_paquet);
  std::ifstream lu(chemin, std::ios::binary);
  const std::string precedent{std::istreambuf_iterator<char>(lu), {}};
  lu.close();
  std::filesystem::remove(chemin);
  std::filesystem::create_directory(chemin);
  // The removal counts even though the save fails: the answer reports the queue in memory.
  EXPECT_EQ(banc.confirmer({"o1"})["confirmees"], 1);
  // The disk now counts as failing: o2 is handed over only once a whole save holds it.
  const Json tirees = banc.tirer(true);
  EXPECT_EQ(BancCommandes::ids(tirees["mutations"]), Ids{});
  EXPECT_EQ(tirees["disque_en_echec"], true);

  // The failed save left the previous file: after a restart o1 is handed over again.
  std::filesystem::remove(chemin);
  // Putting the earlier file back stands for the file a failed save leaves, so o1 returns with o2.
  std::ofstream(chemin, std::ios::binary) << precedent;
  EXPECT_EQ(BancCommandes::ids(banc.file_apres_redemarrage()), (Ids{"o1", "o2"}));
}

// The padded id is trimmed and finds dem-1. The session takes its role from the account and its
// label from the request. It expires 86,400,000 ms after kDebut. The secret is 64 characters, and
// the same value goes into the account and the request.
TEST(DeciderDemande, AccepterOuvreUneSessionEtCreeLeSecret) {
  BancCommandes banc;
  Json etat = banc.decider("  dem-1 ", true);
  const Json& demande = banc.d.demandes[0];
  EXPECT_EQ(demande["statut"], "acceptee");
  ASSERT_EQ(banc.d.sessions.size(), 1u);
  const Json& session = banc.d.sessions[0];
  EXPECT_EQ(demande["token"], session["token"]);
  EXPECT_EQ(session["device_label"], "Tablette");
  EXPECT_EQ(session["role"], "operateur");
  EXPECT_EQ(session["expire_le_ms"], kDebut + 86'400'000);
  const std::string secret = banc.d.comptes[0]["reconnect_secret"];
  EXPECT_EQ(secret.size(), 64u);
  EXPECT_EQ(demande["reconnect_secret"], secret);
  EXPECT_TRUE(banc.d.comptes_maj);
  EXPECT_EQ(banc.d.invitations[0]["statut"], "consommee");
  EXPECT_TRUE(banc.d.invitations_maj);
  EXPECT_TRUE(banc.fichier_ecrit());
  EXPECT_EQ(etat["sessions"].size(), 1u);
  // Only dem-2 is still pending, so one request remains listed. The revision stays at 1: deciding
  // does not change it.
  EXPECT_EQ(etat["demandes"].size(), 1u);
  EXPECT_EQ(banc.d.revision, 1u);

  // Deciding again opens one more session; the secret stays.
  banc.d.comptes_maj = false;
  banc.decider("dem-1", true);
  EXPECT_EQ(banc.d.sessions.size(), 2u);
  EXPECT_EQ(banc.d.comptes[0]["reconnect_secret"], secret);
  EXPECT_FALSE(banc.d.comptes_maj);
  EXPECT_EQ(banc.d.demandes[0]["token"], banc.d.sessions[1]["token"]);
}

TEST(DeciderDemande, RefusOuCompteInactif) {
  BancCommandes banc;
  // Accepting for an inactive account only refuses: the invitation keeps "reservee" and no file is
  // written.
  banc.decider("dem-2", true);  // account inactive: refused, invitation untouched
  EXPECT_EQ(banc.d.demandes[1]["statut"], "refusee");
  EXPECT_EQ(banc.d.invitations[1]["statut"], "reservee");
  EXPECT_FALSE(banc.d.invitations_maj);
  EXPECT_TRUE(banc.d.sessions.empty());
  EXPECT_FALSE(banc.fichier_ecrit());

  // A refusal cancels the invitation and flags it, still without a save.
  banc.decider("dem-1", false);
  EXPECT_EQ(banc.d.demandes[0]["statut"], "refusee");
  EXPECT_EQ(banc.d.invitations[0]["statut"], "annulee");
  EXPECT_TRUE(banc.d.invitations_maj);
  EXPECT_FALSE(banc.fichier_ecrit());

  // The copy lets the test check that an unknown id leaves every request as it was.
  const DonneesWifi avant = banc.d;
  banc.decider("inconnue", true);
  EXPECT_EQ(banc.d.demandes, avant.demandes);
}

TEST(RevoquerSession, JetonExactSeulement) {
  BancCommandes banc;
  banc.d.sessions = {nouvelle_session(banc.d.comptes[0], "t1", "PC", kDebut),
                     nouvelle_session(banc.d.comptes[0], "t2", "PC", kDebut)};
  // A padded token revokes nothing, yet the file is written anyway.
  revoquer_session_wifi(banc.runtime, " t1", banc.env);
  EXPECT_EQ(banc.d.sessions[0]["revoquee"], false);
  EXPECT_TRUE(banc.fichier_ecrit());
  revoquer_session_wifi(banc.runtime, "t1", banc.env);
  EXPECT_EQ(banc.d.sessions[0]["revoquee"], true);
  EXPECT_EQ(banc.d.sessions[1]["revoquee"], false);
  EXPECT_EQ(banc.etat()["sessions"].size(), 1u);
}

}  // namespace
}  // namespace talmor::lan
