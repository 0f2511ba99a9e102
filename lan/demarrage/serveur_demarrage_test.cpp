/*
 * Tests for turning LAN sharing on and off: port range arithmetic, LAN address filtering, opening
 * the listener with a fallback to a system port, and, through DemarrageTest, whole start and stop
 * cycles against a real loop-back server. The fixture gives each test its own state folder, a
 * fixed clock and a responder thread that only counts its own starts and lifetimes, so tests can
 * check how many responders were launched and how many are still running. Many tests start on
 * 65535, whose range is empty, so the system picks a free port and runs do not clash. Threads
 * start on their own schedule, so the tests poll with attendre_que.
 */
#include "lan/demarrage/serveur_demarrage.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "commun/essais/dossier_essai.h"
#include "lan/fichier_etat/fichier_etat.h"
#include "lan/fichier_etat/synchronisation_groupee.h"
#include "lan/essais/serveur_essai.h"

namespace talmor::lan {
namespace {

using essai::connecter;
using essai::corps_de;
using essai::echanger;
using essai::lire_tout;

// The value the fixture's clock always returns, so expiries such as maintenant + 1 are fixed
// relative to it.
constexpr std::uint64_t maintenant = 1'700'000'000'000;

// Threads start on their own time: polls the condition for up to 3 seconds.
template <class Condition>
bool attendre_que(Condition condition) {
  // 300 tries of 10 ms give the 3-second bound. The condition is checked once more after the last
  // sleep, so a late success still counts.
  for (int i = 0; i < 300 && !condition(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}
const std::string requete_info = "GET /api/wifi/info HTTP/1.1\r\n\r\n";

TEST(PlagePorts, DixPortsSansJamais65535) {
  struct Cas {
    std::uint16_t port;
    std::uint32_t premier, fin_exclue;
  };
  // Traced: 0 maps to 47820 and 47820+10 = 47830. 65525+10 = 65535 stays. 65530+10 = 65540 is
  // clamped to 65535. 65535 gives the empty range [65535, 65535).
  for (const Cas& cas : std::vector<Cas>{{0, 47820, 47830},
                                         {47820, 47820, 47830},
                                         {8080, 8080, 8090},
                                         {65525, 65525, 65535},
                                         {65530, 65530, 65535},
                                         {65535, 65535, 65535}}) {
    const PlagePorts plage = plage_ports(cas.port);
    EXPECT_EQ(plage.premier, cas.premier) << cas.port;
    EXPECT_EQ(plage.fin_exclue, cas.fin_exclue) << cas.port;
  }
}

TEST(AdresseLocale, AdressesMontrables) {
  // 169.255.x passes because only the 169.254. prefix is refused, and 172.20.x is not filtered at
  // all.
  for (const char* ip : {"192.168.1.20", "10.0.0.5", "172.20.10.2", "169.255.0.1"}) {
    EXPECT_TRUE(adresse_lan_utilisable(ip)) << ip;
  }
  for (const char* ip : {"127.0.0.1", "127.5.5.5", "0.0.0.0", "169.254.3.4"}) {
    EXPECT_FALSE(adresse_lan_utilisable(ip)) << ip;
  }
  const std::string detectee = detecter_ip_locale();
  // The machine's network decides the result, so either the fallback or a usable address is
  // accepted.
  EXPECT_TRUE(detectee == "127.0.0.1" || adresse_lan_utilisable(detectee)) << detectee;
}

// Every port from 47820 to 47829 held by another listener.
TEST(OuvrirEcoute, PortsDeLaPlageTousPrisLeSystemeChoisit) {
  std::map<std::uint16_t, plateforme::Socket> occupants;
  // Ports that fail to bind here are skipped and count as taken all the same.
  for (std::uint16_t p = 47820; p < 47830; ++p) {
    // A port another program already holds is just as taken.
    if (auto s = plateforme::ecouter_tcp("127.0.0.1", p); s.ok())
      occupants[p] = std::move(s).valeur();
  }
  auto ecoute = ouvrir_ecoute_wifi("127.0.0.1", 0);
  ASSERT_TRUE(ecoute.ok()) << ecoute.erreur();
  // With the whole range taken, the port must come from the system fallback, outside 47820-47829.
  EXPECT_TRUE(ecoute.valeur().port < 47820 || ecoute.valeur().port > 47829) << ecoute.valeur().port;
  EXPECT_EQ(plateforme::adresse_locale(ecoute.valeur().socket).valeur().port, ecoute.valeur().port);

  // When this test held 47823 and frees it, the scan from 47820 passes the still-held 47820-47822
  // and binds 47823.
  if (occupants.erase(47823) == 1) {
    auto suivante = ouvrir_ecoute_wifi("127.0.0.1", 47820);
    ASSERT_TRUE(suivante.ok());
    EXPECT_EQ(suivante.valeur().port, 47823);
  }
}

TEST(OuvrirEcoute, Port0PrendLePremierPortLibreDeLaPlage) {
  // libre only records whether 47820 could bind just before; the probe's result is a temporary
  // that does not outlive the statement.
  const bool libre = plateforme::ecouter_tcp("127.0.0.1", 47820).ok();
  auto ecoute = ouvrir_ecoute_wifi("127.0.0.1", 0);
  ASSERT_TRUE(ecoute.ok());
  if (libre) {
    EXPECT_EQ(ecoute.valeur().port, 47820);
  }
  EXPECT_LE(ecoute.valeur().port, 47829);
}

TEST(OuvrirEcoute, Port65535EtAdresseImpossible) {
  // 65535 gives an empty range, so the port is always one the system picks.
  auto systeme = ouvrir_ecoute_wifi("127.0.0.1", 65535);
  ASSERT_TRUE(systeme.ok());
  EXPECT_NE(systeme.valeur().port, 65535);
  // An address of no local interface: nothing binds, no packet is sent.
  auto echec = ouvrir_ecoute_wifi("203.0.113.7", 0);
  ASSERT_FALSE(echec.ok());
  // rfind(prefix, 0) == 0 checks that the text starts with the bind failure message rather than
  // one of the later errors.
  EXPECT_EQ(echec.erreur().rfind("Impossible d'ouvrir le port Wi-Fi local : ", 0), 0u)
      << echec.erreur();
}

// A runtime with a clock fixed by the test, a state folder of its own, and a
// discovery responder that only records its life.
class DemarrageTest : public testing::Test {
 protected:
  DemarrageTest() {
    auto routeur = std::make_shared<RouteurWifi>();
    // The only route answers /api/wifi/info with the shared revision, which lets tests see the
    // state the running server sees.
    routeur->enregistrer({"GET", "/api/wifi/info", ControleSession::sans, [](ContexteRoute& c) {
                            return reponse_json(200, Json{{"revision", c.donnees.revision}});
                          }});
    config_ = std::make_shared<ConfigurationServeur>();
    config_->routeur = routeur;
    config_->adresse_ecoute = "127.0.0.1";
    config_->environnement.horloge = [] { return maintenant; };
    config_->environnement.base_etat = base_;
    // The responder runs until vie.continuer() turns false. It counts starts and live instances,
    // so tests can check that a restart neither relaunches it nor overlaps an old one.
    config_->repondeur = [this](VieServeur vie, std::shared_ptr<DonneesVerrouillees>) {
      ++repondeurs_lances_;
      ++repondeurs_en_cours_;
      while (vie.continuer()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      --repondeurs_en_cours_;
    };
  }
  // Stops the server, then waits up to 3 seconds for fils_en_cours to reach 0, so no thread still
  // uses the runtime or the folder while the members are destroyed.
  ~DemarrageTest() override {
    arreter_serveur_wifi(runtime_);
    // Waits for the threads, as the next start would.
    std::unique_lock verrou(runtime_.cycle->verrou);
    runtime_.cycle->fils_partis.wait_for(verrou, std::chrono::seconds(3),
                                         [&] { return runtime_.cycle->fils_en_cours == 0; });
  }

  Json demarrer(std::uint16_t port, const std::string& snapshot = "{}") {
    auto resultat = demarrer_serveur_wifi(runtime_, port, snapshot, config_);
    if (!resultat.ok()) ADD_FAILURE() << resultat.erreur();
    // A failed start is recorded as a test failure and gives a null Json, so the test goes on and
    // its later checks fail visibly.
    return resultat.ok() ? Json::parse(resultat.valeur()) : Json();
  }

  // First, so that it goes once the threads have stopped.
  commun::essai::DossierEssai dossier_{"talmor-demarrage"};
  // Declared after dossier_, so that the folder path is already built when base_ is initialised.
  std::filesystem::path base_ = dossier_ / "etat";
  WifiRuntime runtime_;
  std::shared_ptr<ConfigurationServeur> config_;
  std::atomic<int> repondeurs_lances_ = 0;
  std::atomic<int> repondeurs_en_cours_ = 0;
};

TEST_F(DemarrageTest, DemarreSurLePortChoisiEtRepond) {
  // The start reports revision 2, and the info route then returns the same value over the network,
  // which shows that the loop serves the shared copy.
  const Json etat = demarrer(65535, R"({"app_nom":"Ferme"})");
  const std::uint16_t port = etat["port"];
  EXPECT_EQ(etat["actif"], true);
  EXPECT_EQ(etat["revision"], 2);
  EXPECT_EQ(etat["url_base"],
            "http://" + etat["ip"].get<std::string>() + ":" + std::to_string(port));
  EXPECT_EQ(runtime_.donnees->valeur.app_nom, "Ferme");
  EXPECT_EQ(runtime_.donnees->valeur.port, port);
  EXPECT_EQ(corps_de(echanger(port, requete_info)), "{\"revision\":2}");
  // The responder is launched on its own thread, so its start is polled for.
  EXPECT_TRUE(attendre_que([&] { return repondeurs_lances_ == 1; }));
}

TEST_F(DemarrageTest, SecondDemarrageGardeLePortAppliqueEtRecharge) {
  const Json premier = demarrer(65535);
  DonneesWifi sauvegarde;
  sauvegarde.sessions = {{{"token", "t"}, {"expire_le_ms", maintenant + 1}}};
  enregistrer_etat_wifi(sauvegarde, base_);

  // The second start finds actif set: it applies the snapshot and reloads the saved file, but
  // opens no new listener, so the port is unchanged and the revision goes from 2 to 3.
  const Json second = demarrer(47820, "{}");
  EXPECT_EQ(second["port"], premier["port"]);
  EXPECT_EQ(second["revision"], 3);
  ASSERT_EQ(runtime_.donnees->valeur.sessions.size(), 1u);
  EXPECT_EQ(runtime_.donnees->valeur.sessions[0]["token"], "t");
  // A fixed wait rather than polling, since the check is that no second responder ever appears.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(repondeurs_lances_, 1) << "rien n'est relancé";
}

TEST_F(DemarrageTest, InstantaneInvalideDemarreQuandMeme) {
  // A snapshot that does not parse skips both its application and the reload of the saved file,
  // yet the server still starts, at revision 1.
  const Json etat = demarrer(65535, "{pas du json");
  EXPECT_EQ(etat["actif"], true);
  EXPECT_EQ(etat["revision"], 1);
}

TEST_F(DemarrageTest, RevisionDuFichierApresRedemarrageDuProgramme) {
  DonneesWifi sauvegarde;
  sauvegarde.revision = 500;
  enregistrer_etat_wifi(sauvegarde, base_);
  // The saved file is reloaded after the snapshot is applied, so the file's revision 500 is what
  // the start reports.
  EXPECT_EQ(demarrer(65535)["revision"], 500);
}

TEST_F(DemarrageTest, EchecDOuvertureLaisseLeServeurArrete) {
  config_->adresse_ecoute = "203.0.113.7";
  auto resultat = demarrer_serveur_wifi(runtime_, 0, R"({"app_nom":"Ferme"})", config_);
  ASSERT_FALSE(resultat.ok());
  // actif is set only after the listener opens, so an opening failure leaves it false and no
  // responder is launched.
  EXPECT_FALSE(runtime_.actif->load());
  EXPECT_EQ(runtime_.donnees->valeur.app_nom, "Ferme") << "l'instantané reste appliqué";
  EXPECT_EQ(repondeurs_lances_, 0);
}

TEST_F(DemarrageTest, ArretPuisDemarrageImmediatSansAncienneBoucle) {
  // 47825 is tried first; if it is taken, a later port of the range is used, and the restart must
  // get whichever one it was.
  const std::uint16_t port = demarrer(47825)["port"];
  arreter_serveur_wifi(runtime_);
  const Json second = demarrer(47825);
  // The old loop has closed its listener before the new one opened: same port.
  EXPECT_EQ(second["port"], port);
  EXPECT_TRUE(attendre_que([&] { return repondeurs_lances_ == 2; }));
  EXPECT_EQ(repondeurs_en_cours_, 1) << "l'ancien répondeur a fini avant le nouveau";
  // Revision 3: the second start applied another snapshot on top of the first start's 2, and the
  // new loop serves it.
  EXPECT_EQ(corps_de(echanger(port, requete_info)), "{\"revision\":3}");
}

TEST_F(DemarrageTest, ArretGardeLEtat) {
  demarrer(65535);
  arreter_serveur_wifi(runtime_);
  EXPECT_FALSE(runtime_.actif->load());
  // Stopping leaves the shared data as it was, and a second stop on a stopped server keeps actif
  // false.
  EXPECT_EQ(runtime_.donnees->valeur.revision, 2u);
  arreter_serveur_wifi(runtime_);
  EXPECT_FALSE(runtime_.actif->load());
}

// A disk whose sync of the write log takes as long as the test wants.
class SynchronisationRetenue {
 public:
  // Counts the call and wakes any waiter, then blocks until liberer; it stands in for a slow disk
  // sync.
  bool synchroniser() {
    std::unique_lock garde(verrou_);
    ++appels_;
    change_.notify_all();
    change_.wait(garde, [&] { return liberee_; });
    return true;
  }
  bool attendre_un_appel() {
    std::unique_lock garde(verrou_);
    // True once at least one sync has started, false after 3 seconds without one.
    return change_.wait_for(garde, std::chrono::seconds(3), [&] { return appels_ > 0; });
  }
  void liberer() {
    std::lock_guard garde(verrou_);
    liberee_ = true;
    change_.notify_all();
  }

 private:
  std::mutex verrou_;
  std::condition_variable change_;
  int appels_ = 0;
  bool liberee_ = false;
};

// Checks that a stop and a restart do not wait for answers held by a slow sync: the old listener
// closes, the new server answers on the same port, and the held writes are answered once the sync
// is released.
TEST_F(DemarrageTest, ArretPendantUneSynchronisationLenteGardeLePortEtRepondAuxEcritures) {
  auto retenue = std::make_shared<SynchronisationRetenue>();
  runtime_.donnees->valeur.synchronisation = std::make_shared<SynchronisationGroupee>(
      [retenue](const std::filesystem::path&) { return retenue->synchroniser(); });
  // A write logged as the write route logs it, answered once the log is synced.
  auto routeur = std::make_shared<RouteurWifi>(*config_->routeur);
  // Each POST appends one mutation and the body as one op id, then bumps the revision. When
  // enregistrer_ecriture_wifi returns a wait, it runs just before the answer is sent, so the
  // answer is held until the sync ends.
  routeur->enregistrer({"POST", "/ecrire", ControleSession::sans, [](ContexteRoute& c) {
                          DonneesWifi& d = c.donnees;
                          d.mutations.push_back({{"type", "upsert"}});
                          d.applied_op_uuids.push_back(c.requete.corps);
                          d.revision += 1;
                          ReponseHttp reponse = reponse_json(200, Json{{"ok", true}});
                          auto attente = enregistrer_ecriture_wifi(d, d.sessions.size(),
                                                                   c.environnement.base_etat);
                          if (attente && *attente)
                            reponse.avant_envoi = [a = std::move(*attente)](ReponseHttp&) { a(); };
                          return reponse;
                        }});
  config_->routeur = routeur;

  const std::uint16_t port = demarrer(65535)["port"];
  std::vector<plateforme::Socket> ecrivains;
  // Three separate connections, each sending a 3-byte body that matches its Content-Length.
  for (const std::string op : {"op1", "op2", "op3"}) {
    ecrivains.push_back(connecter(port));
    ASSERT_TRUE(plateforme::ecrire_tout(
        ecrivains.back(), "POST /ecrire HTTP/1.1\r\nContent-Length: 3\r\n\r\n" + op, 1000));
  }
  // The first write's sync hangs; the two others are logged and wait behind it.
  ASSERT_TRUE(retenue->attendre_un_appel());
  // Three logged mutations show that the other two writes got past logging while the first sync is
  // still held.
  ASSERT_TRUE(attendre_que([&] {
    std::lock_guard verrou(runtime_.donnees->verrou);
    return runtime_.donnees->valeur.mutations.size() == 3;
  }));

  arreter_serveur_wifi(runtime_);
  // Restarts on the very port that was just stopped.
  const Json second = demarrer(port);
  EXPECT_EQ(second["port"], port) << "l'ancienne écoute est fermée malgré la synchronisation";
  EXPECT_NE(corps_de(echanger(port, requete_info)), "") << "le nouveau serveur répond";

  // Only now can the held sync, and the two writes waiting behind it, finish; each connection must
  // still get its 200.
  retenue->liberer();
  for (const auto& ecrivain : ecrivains) {
    const std::string reponse = lire_tout(ecrivain);
    EXPECT_EQ(reponse.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << reponse;
    EXPECT_EQ(corps_de(reponse), "{\"ok\":true}");
  }
}

}  // namespace
}  // namespace talmor::lan
