// The LAN commands as the page calls them through the dispatch: arguments by
// key, the shared state from the shell, JSON texts and French errors back.
#include "host/commandes_wifi.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "host/dispatch.h"
#include "host/essais/environnement_essai.h"
#include "lan/demarrage/serveur_demarrage.h"
#include "lan/etat/environnement.h"
#include "lan/http/http.h"
#include "lan/platform/sockets.h"
#include "lan/service/service_wifi.h"

namespace talmor::host {
namespace {

using namespace std::chrono_literals;

// The program's commands, but the server listens on loop-back only, keeps its
// state in the test's folder and starts no discovery responder.
std::vector<Commande> table_boucle(const std::filesystem::path& base) {
  lan::EnvironnementWifi env;
  env.base_etat = base;
  auto configuration = lan::configuration_serveur_wifi(lan::SourcePages{}, env, 0);
  configuration->adresse_ecoute = "127.0.0.1";
  return commandes_wifi(configuration);
}

// True once nothing listens on the loop-back port any more (within 5 s).
bool port_ferme(std::uint16_t port) {
  for (int essai = 0; essai < 100; ++essai) {
    if (!lan::plateforme::connecter_tcp({"127.0.0.1", port}, 200).ok()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

class CommandesWifi : public testing::Test {
 protected:
  CommandesWifi() { app_.runtime = runtime_; }
  ~CommandesWifi() override { lan::arreter_serveur_wifi(runtime_); }

  Reponse envoyer(const std::string& commande, Json arguments) {
    auto promesse = std::make_shared<std::promise<Reponse>>();
    auto reponse = promesse->get_future();
    acheminer_appel(table_,
                    {commande, std::move(arguments),
                     [promesse](Reponse recue) { promesse->set_value(std::move(recue)); }, &app_});
    if (reponse.wait_for(10s) != std::future_status::ready) return Reponse::erreur("sans réponse");
    return reponse.get();
  }
  Json texte_json(const Reponse& reponse) {
    EXPECT_FALSE(reponse.rejet) << reponse.valeur.dump();
    return Json::parse(reponse.valeur.get<std::string>());
  }

  EnvironnementEssai env_;
  std::vector<Commande> table_ = table_boucle(env_.donnees());
  lan::WifiRuntime runtime_;
  Application app_;
};

TEST_F(CommandesWifi, EtatSnapshotTirageDecisionRevocation) {
  Json etat = texte_json(envoyer("etat_serveur_wifi", Json::object()));
  EXPECT_EQ(etat["actif"], false);
  EXPECT_EQ(etat["url_base"], "");

  auto publie = envoyer("maj_snapshot_wifi", {{"snapshotJson", R"({"tables":{}})"}});
  EXPECT_EQ(publie, Reponse::texte("{\"ok\":true,\"revision\":2}"));
  auto invalide = envoyer("maj_snapshot_wifi", {{"snapshotJson", "{"}});
  ASSERT_TRUE(invalide.rejet);
  EXPECT_EQ(invalide.valeur.get<std::string>().rfind("Snapshot JSON invalide : ", 0), 0u);

  Json tirees = texte_json(envoyer("tirer_mutations_wifi", Json::object()));
  EXPECT_EQ(tirees["mutations"], Json::array());
  tirees = texte_json(envoyer("tirer_mutations_wifi", {{"garder", true}}));
  EXPECT_EQ(tirees["mutations"], Json::array());
  EXPECT_EQ(texte_json(envoyer("confirmer_mutations_wifi", {{"opUuids", {"o1"}}})),
            (Json{{"confirmees", 0}, {"ok", true}}));
  EXPECT_EQ(texte_json(envoyer("decider_demande_wifi",
                               {{"demandeId", "x"}, {"accepter", true}}))["revision"],
            2);
  EXPECT_EQ(envoyer("revoquer_session_wifi", {{"token", "t"}}), Reponse::rien());
}

// The window's thread only hands the snapshot on: while a collaborator's
// request holds the state, the call returns at once and the answer comes
// from another thread once the state is free.
TEST_F(CommandesWifi, SnapshotAppliqueHorsDuFilDeLaFenetre) {
  std::promise<void> tenu;
  std::promise<void> appel_rendu;
  std::thread requete([&] {
    std::lock_guard verrou(runtime_.donnees->verrou);
    tenu.set_value();
    // A command run on the caller's thread would wait for the lock: it is let go in the end.
    appel_rendu.get_future().wait_for(3s);
  });
  tenu.get_future().wait();

  auto promesse = std::make_shared<std::promise<std::pair<Reponse, std::thread::id>>>();
  auto reponse = promesse->get_future();
  acheminer_appel(table_, {"maj_snapshot_wifi",
                           {{"snapshotJson", R"({"tables":{"t":[{"id":"a"}]}})"}},
                           [promesse](Reponse recue) {
                             promesse->set_value({std::move(recue), std::this_thread::get_id()});
                           },
                           &app_});
  const bool rendu_avant_la_reponse = reponse.wait_for(0s) != std::future_status::ready;
  appel_rendu.set_value();
  requete.join();

  EXPECT_TRUE(rendu_avant_la_reponse);
  ASSERT_EQ(reponse.wait_for(10s), std::future_status::ready);
  const auto [recue, fil] = reponse.get();
  EXPECT_EQ(recue, Reponse::texte("{\"ok\":true,\"revision\":2}"));
  EXPECT_NE(fil, std::this_thread::get_id());
  std::lock_guard verrou(runtime_.donnees->verrou);
  EXPECT_EQ(runtime_.donnees->valeur.tables, (Json{{"t", {{{"id", "a"}}}}}));
}

TEST_F(CommandesWifi, ArgumentsRefuses) {
  struct Cas {
    const char* commande;
    Json arguments;
    const char* cle;
  } cas[] = {
      {"decider_demande_wifi", {{"demandeId", "x"}, {"accepter", "true"}}, "accepter"},
      {"decider_demande_wifi", Json::object(), "demandeId"},
      {"revoquer_session_wifi", {{"token", nullptr}}, "token"},
      {"demarrer_serveur_wifi", {{"port", 70000}, {"snapshotJson", "{}"}}, "port"},
      {"demarrer_serveur_wifi", {{"port", -1}, {"snapshotJson", "{}"}}, "port"},
      {"maj_snapshot_wifi", Json::object(), "snapshotJson"},
      {"tirer_mutations_wifi", {{"garder", "oui"}}, "garder"},
      {"confirmer_mutations_wifi", {{"opUuids", {"o1", 2}}}, "opUuids"},
      {"confirmer_mutations_wifi", {{"opUuids", "o1"}}, "opUuids"},
  };
  for (const auto& c : cas) {
    auto reponse = envoyer(c.commande, c.arguments);
    ASSERT_TRUE(reponse.rejet) << c.commande;
    const std::string texte = reponse.valeur.get<std::string>();
    EXPECT_NE(texte.find(std::string("`") + c.cle + "`"), std::string::npos) << texte;
    EXPECT_NE(texte.find(c.commande), std::string::npos) << texte;
  }
  EXPECT_FALSE(runtime_.actif->load());
}

// Binds the default ports on loop-back: serialised with the other tests that do.
TEST_F(CommandesWifi, DemarrerPuisArreter) {
  Json etat = texte_json(
      envoyer("demarrer_serveur_wifi", {{"port", 65535}, {"snapshotJson", "pas du json"}}));
  EXPECT_EQ(etat["actif"], true);
  EXPECT_EQ(etat["url_base"], "http://" + etat["ip"].get<std::string>() + ":" +
                                  std::to_string(etat["port"].get<int>()));
  EXPECT_EQ(envoyer("arreter_serveur_wifi", Json::object()), Reponse::rien());
  EXPECT_EQ(texte_json(envoyer("etat_serveur_wifi", Json::object()))["actif"], false);
  // The page's stop is the server's own: the listener closes.
  EXPECT_TRUE(port_ferme(static_cast<std::uint16_t>(etat["port"].get<int>())));
}

}  // namespace
}  // namespace talmor::host
