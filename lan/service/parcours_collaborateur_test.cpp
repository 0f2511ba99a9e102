// A collaborator's whole road over real loop-back HTTP: join with an express
// code, the owner's approval, the token, the shared copy, writes with their
// idempotence and conflicts, the owner's pull, and a restart of the program.
#include <gtest/gtest.h>

#include <fstream>

#include "commun/essais/dossier_essai.h"
#include "lan/essais/etat_wifi_essai.h"
#include "lan/essais/client_http.h"
#include "lan/demarrage/serveur_demarrage.h"
#include "lan/etat/environnement.h"
#include "lan/routes/commandes.h"
#include "lan/service/service_wifi.h"

namespace talmor::lan {
namespace {

namespace fs = std::filesystem;
using essai::envoyer_http;

// Table used both in the initial copy and in every mutation below.
const std::string kTable = "parcelles_terres_vives";

// Initial copy handed to the server: one account, awa, one active express invitation 482913 for
// it, and record p1 at version 3, which the mutations build on.
const Json kSnapshot = {
    {"app_nom", "TALMOR Terres Vives Pro"},
    {"app_version", "2.2.0"},
    {"identifiant_paquet", "com.talmor.essai"},
    {"structure", {{"nomOrganisme", "Ferme des Collines"}}},
    {"comptes",
     {{{"id", "c-awa"},
       {"identifiant", "awa"},
       {"nom_complet", "Awa Traoré"},
       {"role", "gestionnaire"},
       {"actif", true},
       {"sel_hex", "00"},
       {"pin_hash_hex", "11"}}}},
    {"invitations",
     {{{"code", "482913"},
       {"collaborateur_id", "c-awa"},
       {"identifiant", "awa"},
       {"express", true},
       {"statut", "active"}}}},
    {"tables", {{kTable, {{{"id", "p1"}, {"nom", "Bas-fond"}, {"version_enregistrement", 3}}}}}},
    {"tombstones", Json::array()}};

// One run of the owner's program: its own shared state, the same data folder.
struct Proprietaire {
  WifiRuntime runtime;
  EnvironnementWifi env;
  std::uint16_t port = 0;

  // Each run keeps its state under dossier/donnees, so a second Proprietaire on the same folder
  // starts from what the first one saved.
  Proprietaire(const fs::path& dossier) {
    env.base_etat = dossier / "donnees";
    SourcePages pages;
    pages.dossier_build = dossier / "dist";
    auto config = configuration_serveur_wifi(pages, env, 0);
    config->adresse_ecoute = "127.0.0.1";
    // 65535 lets the system pick a free port.
    auto etat = demarrer_serveur_wifi(runtime, 65535, kSnapshot.dump(), config);
    EXPECT_TRUE(etat.ok()) << etat.erreur();
    // The chosen port is read back from the JSON returned by the server start.
    port = Json::parse(etat.valeur())["port"];
  }
  ~Proprietaire() { arreter_serveur_wifi(runtime); }
};

// An upsert of p1 based on version 3. The top-level keys of extra replace the defaults, as record
// does for op-3.
Json mutation(const std::string& op, Json extra = Json::object()) {
  Json m = {{"op_uuid", op},
            {"type", "upsert"},
            {"table", kTable},
            {"record", {{"id", "p1"}, {"nom", "Bas-fond irrigué"}}},
            {"base_version", 3}};
  m.update(extra);
  return m;
}

TEST(ParcoursCollaborateur, DuCodeExpressAuRedemarrage) {
  // Declared first, so that it goes only once both runs of the program have stopped.
  const commun::essai::DossierEssai dossier_essai("talmor-parcours-collaborateur");
  const fs::path& dossier = dossier_essai.chemin();
  fs::create_directories(dossier / "dist");
  std::ofstream(dossier / "dist" / "index.html") << "<html><head></head><body></body></html>";

  std::string jeton;
  {
    Proprietaire proprietaire(dossier);
    const std::uint16_t port = proprietaire.port;

    // The join page is served with the host marker injected just before </head>. HEAD on / gives
    // no body but the same Content-Length, so both paths serve the same page.
    auto page = envoyer_http(port, "GET", "/rejoindre-equipe?invite=482913");
    EXPECT_EQ(page.statut, 200);
    EXPECT_NE(page.corps.find("<meta name=\"talmor-wifi-host\" content=\"1\" /></head>"),
              std::string::npos);
    auto tete = envoyer_http(port, "HEAD", "/");
    EXPECT_EQ(tete.statut, 200);
    EXPECT_TRUE(tete.corps.empty());
    EXPECT_NE(tete.entete.find("Content-Length: " + std::to_string(page.corps.size())),
              std::string::npos);

    auto rejoindre = envoyer_http(port, "POST", "/api/wifi/rejoindre",
                                  R"({"code":"482913","device_label":"Tablette"})");
    // Joining with an express code still waits for the owner, and the request is tracked by
    // demande_id.
    ASSERT_EQ(rejoindre.statut, 200) << rejoindre.corps;
    const std::string demande_id = rejoindre.json()["demande_id"];
    EXPECT_EQ(rejoindre.json()["attente_approbation"], true);
    EXPECT_EQ(envoyer_http(port, "GET", "/api/wifi/statut-demande?demande_id=" + demande_id)
                  .json()["statut"],
              "en_attente");

    // The owner approves through the command, not over HTTP, and that opens one session.
    const Json etat =
        Json::parse(decider_demande_wifi(proprietaire.runtime, demande_id, true, proprietaire.env));
    EXPECT_EQ(etat["sessions"].size(), 1u);
    auto statut = envoyer_http(port, "GET", "/api/wifi/statut-demande?demande_id=" + demande_id);
    ASSERT_EQ(statut.json()["statut"], "acceptee") << statut.corps;
    jeton = statut.json()["token"];
    // The accepted status hands over the token and a 64-character reconnect secret, and the
    // account it shows leaves out the PIN hash.
    EXPECT_EQ(statut.json()["reconnect_secret"].get<std::string>().size(), 64u);
    EXPECT_FALSE(statut.json()["compte"].contains("pin_hash_hex"));

    auto snapshot = envoyer_http(port, "GET", "/api/wifi/snapshot", "", jeton);
    ASSERT_EQ(snapshot.statut, 200) << snapshot.corps;
    EXPECT_EQ(snapshot.json()["tables"][kTable][0]["nom"], "Bas-fond");
    // Without the token, the copy is refused with 401.
    EXPECT_EQ(envoyer_http(port, "GET", "/api/wifi/snapshot").statut, 401);

    auto ecrite = envoyer_http(port, "POST", "/api/wifi/mutate", mutation("op-1").dump(), jeton);
    ASSERT_EQ(ecrite.statut, 200) << ecrite.corps;
    // The write raises p1 from version 3 to 4.
    EXPECT_EQ(ecrite.json()["record"]["version_enregistrement"], 4);
    const auto revision = ecrite.json()["revision"];

    auto repetee = envoyer_http(port, "POST", "/api/wifi/mutate", mutation("op-1").dump(), jeton);
    // Replaying op-1 changes nothing and answers with the revision of the first write.
    EXPECT_EQ(repetee.json(), (Json{{"idempotent", true}, {"ok", true}, {"revision", revision}}));

    auto perimee = envoyer_http(port, "POST", "/api/wifi/mutate", mutation("op-2").dump(), jeton);
    // op-2 still bases on version 3, so it conflicts, and the answer carries the current record at
    // version 4.
    EXPECT_EQ(perimee.statut, 409);
    EXPECT_EQ(perimee.json()["current"]["version_enregistrement"], 4);

    const Json tirees = Json::parse(tirer_mutations_wifi(proprietaire.runtime, proprietaire.env, false));
    // The pull holds op-1 only once despite its replay, tagged with awa. The account updates carry
    // the same reconnect secret.
    ASSERT_EQ(tirees["mutations"].size(), 1u);
    EXPECT_EQ(tirees["mutations"][0]["op_uuid"], "op-1");
    EXPECT_EQ(tirees["mutations"][0]["utilisateur"], "awa");
    EXPECT_EQ(tirees["comptes_maj"][0]["reconnect_secret"], statut.json()["reconnect_secret"]);

    // Accepted but not pulled when the program ends.
    Json nouvelle = mutation("op-3", {{"record", {{"id", "p2"}, {"nom", "Plateau"}}}});
    // Without base_version, the new record p2 is accepted.
    nouvelle.erase("base_version");
    EXPECT_EQ(envoyer_http(port, "POST", "/api/wifi/mutate", nouvelle.dump(), jeton).statut, 200);
  }

  // The program restarts: a fresh state, the same data folder.
  Proprietaire apres(dossier);
  auto snapshot = envoyer_http(apres.port, "GET", "/api/wifi/snapshot", "", jeton);
  // The old token still works after the restart, and p2 is the last record of the table.
  EXPECT_EQ(snapshot.statut, 200) << snapshot.corps;
  EXPECT_EQ(snapshot.json()["tables"][kTable].back()["nom"], "Plateau");
  auto repetee =
      envoyer_http(apres.port, "POST", "/api/wifi/mutate", mutation("op-1").dump(), jeton);
  // op-1 is still known as done, so its replay stays idempotent.
  EXPECT_EQ(repetee.json()["idempotent"], true) << repetee.corps;
  const Json tirees = Json::parse(tirer_mutations_wifi(apres.runtime, apres.env, false));
  ASSERT_EQ(tirees["mutations"].size(), 1u);
  // op-1 was pulled before the restart, so only op-3 is left to pull.
  EXPECT_EQ(tirees["mutations"][0]["op_uuid"], "op-3");
}

}  // namespace
}  // namespace talmor::lan
