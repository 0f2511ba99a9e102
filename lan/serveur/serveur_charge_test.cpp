// The loop under load on loop-back: slow and silent clients, the guessing
// brake's waits, and stopping. These tests check that requests are
// answered, not how fast; times belong to the benchmark.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "lan/serveur/serveur.h"
#include "lan/essais/serveur_essai.h"

namespace talmor::lan {
namespace {

using essai::connecter;
using essai::corps_de;
using essai::echanger;
using essai::lire_tout;
using essai::ServeurEssai;

const std::string requete_info = "GET /api/wifi/info HTTP/1.1\r\nHost: essai\r\n\r\n";
const std::string requete_freinee = "POST /api/wifi/login HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}";
// Far longer than any client below waits: an answer that comes shows that
// nothing waited for these.
constexpr std::uint64_t attente_frein_ms = 20'000;
constexpr int patience_ms = 4000;

std::shared_ptr<ConfigurationServeur> configuration() {
  auto routeur = std::make_shared<RouteurWifi>();
  routeur->enregistrer({"GET", "/api/wifi/info", ControleSession::sans, [](ContexteRoute& c) {
                          return reponse_json(200, Json{{"revision", c.donnees.revision}});
                        }});
  routeur->enregistrer({"POST", "/api/wifi/login", ControleSession::sans,
                        [](ContexteRoute&) { return reponse_texte(401, "non"); },
                        FreinRoute{[](const RequeteWifi&) { return attente_frein_ms; }, {}}});
  auto config = std::make_shared<ConfigurationServeur>();
  config->routeur = routeur;
  config->adresse_ecoute = "127.0.0.1";
  config->delais = {.lecture_ms = 30'000, .ecriture_ms = 30'000, .requete_ms = 60'000};
  return config;
}

bool info_servie(std::uint16_t port) {
  return corps_de(echanger(port, requete_info, patience_ms)) == "{\"revision\":1}";
}

// Whether a connection the server holds still answers; one it closed reads nothing.
bool encore_servie(const plateforme::Socket& connexion) {
  (void)plateforme::ecrire_tout(connexion, requete_info, 1000);
  return corps_de(lire_tout(connexion, patience_ms)) == "{\"revision\":1}";
}

// With `espacees`, each is accepted before the next comes, so their age is
// their order even when two loops accept at once.
std::vector<plateforme::Socket> connexions_muettes(std::uint16_t port, int nombre,
                                                   bool espacees = true) {
  std::vector<plateforme::Socket> muettes;
  for (int i = 0; i < nombre; ++i) {
    muettes.push_back(connecter(port));
    if (espacees) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Accepted by then, whatever loop takes each.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  return muettes;
}

// Waits for a result without blocking the test forever.
template <class T>
bool fini_a_temps(std::future<T>& resultat) {
  return resultat.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

TEST(ServeurCharge, CentainesDeClientsLentsEtMuetsNEmpechentPasLesAutres) {
  ServeurEssai serveur(configuration());
  std::vector<plateforme::Socket> lents;
  std::vector<plateforme::Socket> muets;
  for (int i = 0; i < 300; ++i) {
    lents.push_back(connecter(serveur.port()));
    ASSERT_TRUE(plateforme::ecrire_tout(lents.back(), "GET /api/wifi/info HTTP/1.1\r\nHo", 1000));
    muets.push_back(connecter(serveur.port()));
  }
  for (int tour = 0; tour < 3; ++tour) {
    // The slow ones trickle one more byte of their headers each turn.
    for (const auto& lent : lents) ASSERT_TRUE(plateforme::ecrire_tout(lent, "s", 1000));
    std::vector<std::future<bool>> servies;
    for (int i = 0; i < 16; ++i)
      servies.push_back(std::async(std::launch::async, info_servie, serveur.port()));
    for (auto& servie : servies) EXPECT_TRUE(servie.get());
  }
  // Every held connection is still open: none was dropped to make room.
  ASSERT_TRUE(plateforme::ecrire_tout(lents.front(), "t: x\r\n\r\n", 1000));
  EXPECT_EQ(corps_de(lire_tout(lents.front(), patience_ms)), "{\"revision\":1}");
}

TEST(ServeurCharge, UneAdresseAuPlafondCedeSaConnexionLaPlusAncienne) {
  auto config = configuration();
  config->connexions_par_adresse = 4;
  ServeurEssai serveur(config);
  std::vector<plateforme::Socket> muets;
  for (int i = 0; i < 4; ++i) muets.push_back(connecter(serveur.port()));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(info_servie(serveur.port()));
  EXPECT_EQ(lire_tout(muets[0], patience_ms), "") << "la plus ancienne est fermée";
  // The others keep their places.
  ASSERT_TRUE(plateforme::ecrire_tout(muets[3], requete_info, 1000));
  EXPECT_EQ(corps_de(lire_tout(muets[3], patience_ms)), "{\"revision\":1}");
}

// The limits hold for the server as a whole, however the listener spreads
// the connections over the loops.
TEST(ServeurCharge, LimiteParAdresseSurPlusieursBoucles) {
  struct Cas {
    std::size_t boucles, par_adresse;
    int ouvertes, gardees;
  };
  for (const Cas& cas : std::vector<Cas>{{4, 5, 15, 5}, {4, 40, 40, 40}, {8, 1024, 300, 300}}) {
    auto config = configuration();
    config->boucles = cas.boucles;
    config->connexions_par_adresse = cas.par_adresse;
    ServeurEssai serveur(config);
    std::vector<plateforme::Socket> muettes =
        connexions_muettes(serveur.port(), cas.ouvertes, cas.gardees < cas.ouvertes);
    // The newest first: every connection kept answers, those that gave their places don't.
    int servies = 0;
    for (auto muette = muettes.rbegin(); muette != muettes.rend(); ++muette) {
      if (!encore_servie(*muette)) break;
      ++servies;
    }
    EXPECT_EQ(servies, cas.gardees) << cas.boucles << " boucles, " << cas.ouvertes << " ouvertes";
  }
}

TEST(ServeurCharge, ServeurPleinSurPlusieursBouclesLaPlusAncienneCede) {
  auto config = configuration();
  config->boucles = 4;
  config->connexions_max = 6;
  ServeurEssai serveur(config);
  std::vector<plateforme::Socket> muettes = connexions_muettes(serveur.port(), 6);
  // The seventh waits until the oldest has read for a second, then takes its place.
  EXPECT_TRUE(info_servie(serveur.port()));
  for (std::size_t i = 0; i < muettes.size(); ++i) EXPECT_EQ(encore_servie(muettes[i]), i > 0) << i;
}

TEST(ServeurCharge, ServeurPleinAttendQuUneConnexionFinisseSurUneAutreBoucle) {
  auto routeur = std::make_shared<RouteurWifi>();
  routeur->enregistrer({"POST", "/api/wifi/login", ControleSession::sans,
                        [](ContexteRoute&) { return reponse_texte(401, "non"); },
                        FreinRoute{[](const RequeteWifi&) -> std::uint64_t { return 300; }, {}}});
  auto config = configuration();
  config->routeur = routeur;
  config->boucles = 4;
  config->connexions_max = 4;
  ServeurEssai serveur(config);
  // Every place taken by a braked attempt: none reading can give its place.
  std::vector<std::future<std::string>> freinees;
  for (int i = 0; i < 4; ++i) {
    freinees.push_back(std::async(std::launch::async, [port = serveur.port()] {
      return echanger(port, requete_freinee, patience_ms);
    }));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  auto suivante = std::async(std::launch::async, [port = serveur.port()] {
    return echanger(port, requete_freinee, patience_ms);
  });
  for (auto& freinee : freinees) EXPECT_EQ(corps_de(freinee.get()), "non");
  ASSERT_TRUE(fini_a_temps(suivante));
  EXPECT_EQ(corps_de(suivante.get()), "non") << "servie dès qu'une place s'est libérée";
}

TEST(ServeurCharge, LeFreinNeRetientAucunOuvrier) {
  auto config = configuration();
  config->ouvriers = 1;
  ServeurEssai serveur(config);
  std::vector<plateforme::Socket> devineurs;
  for (int i = 0; i < 20; ++i) {
    devineurs.push_back(connecter(serveur.port()));
    ASSERT_TRUE(plateforme::ecrire_tout(devineurs.back(), requete_freinee, 1000));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // The one worker is free: the braked attempts wait as timers of the loop.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(info_servie(serveur.port()));
  std::unique_lock verrou(serveur.donnees().verrou, std::try_to_lock);
  EXPECT_TRUE(verrou.owns_lock());
}

TEST(ServeurCharge, LeFreinRepondApresSonAttente) {
  auto routeur = std::make_shared<RouteurWifi>();
  routeur->enregistrer({"POST", "/api/wifi/login", ControleSession::sans,
                        [](ContexteRoute&) { return reponse_texte(401, "non"); },
                        FreinRoute{[](const RequeteWifi& r) -> std::uint64_t {
                                     return r.adresse_pair == "127.0.0.1" ? 300 : 0;
                                   },
                                   {}}});
  auto config = configuration();
  config->routeur = routeur;
  ServeurEssai serveur(config);
  const std::string reponse = echanger(serveur.port(), requete_freinee, patience_ms);
  EXPECT_EQ(reponse.rfind("HTTP/1.1 401 Unauthorized\r\n", 0), 0u) << reponse;
  EXPECT_EQ(corps_de(reponse), "non");
}

TEST(ServeurCharge, ArretReveilleLaBoucleEtFermeSesConnexions) {
  auto serveur = std::make_unique<ServeurEssai>(configuration());
  const std::uint16_t port = serveur->port();
  plateforme::Socket muet = connecter(port);
  plateforme::Socket devineur = connecter(port);
  ASSERT_TRUE(plateforme::ecrire_tout(devineur, requete_freinee, 1000));
  EXPECT_TRUE(info_servie(port));
  // Nothing is due for seconds: only the wake-up can end the wait.
  auto arret = std::async(std::launch::async, [&] { serveur->arreter(); });
  ASSERT_TRUE(fini_a_temps(arret));
  EXPECT_EQ(lire_tout(muet, patience_ms), "");
  EXPECT_EQ(lire_tout(devineur, patience_ms), "");
  EXPECT_FALSE(plateforme::connecter_tcp({"127.0.0.1", port}, 1000).ok());
}

TEST(ServeurCharge, PlusieursBouclesSeLePartagentEtSArretentEnsemble) {
  auto config = configuration();
  config->boucles = 4;
  config->connexions_par_adresse = 400;
  auto serveur = std::make_unique<ServeurEssai>(config);
  // Held silent connections spread over the loops, then bursts of clients.
  std::vector<plateforme::Socket> muets;
  for (int i = 0; i < 100; ++i) muets.push_back(connecter(serveur->port()));
  for (int tour = 0; tour < 3; ++tour) {
    std::vector<std::future<bool>> servies;
    for (int i = 0; i < 32; ++i)
      servies.push_back(std::async(std::launch::async, info_servie, serveur->port()));
    for (auto& servie : servies) EXPECT_TRUE(servie.get());
  }
  ASSERT_TRUE(plateforme::ecrire_tout(muets.back(), requete_info, 1000));
  EXPECT_EQ(corps_de(lire_tout(muets.back(), patience_ms)), "{\"revision\":1}");
  // Every loop wakes at the stop and closes what it holds.
  const std::uint16_t port = serveur->port();
  auto arret = std::async(std::launch::async, [&] { serveur->arreter(); });
  ASSERT_TRUE(fini_a_temps(arret));
  for (const auto& muet : muets) EXPECT_EQ(lire_tout(muet, patience_ms), "");
  EXPECT_FALSE(plateforme::connecter_tcp({"127.0.0.1", port}, 1000).ok());
}

TEST(ServeurCharge, DemarragesEtArretsRepetes) {
  for (int i = 0; i < 20; ++i) {
    ServeurEssai serveur(configuration());
    EXPECT_TRUE(info_servie(serveur.port()));
    auto arret = std::async(std::launch::async, [&] { serveur.arreter(); });
    ASSERT_TRUE(fini_a_temps(arret)) << i;
  }
}

}  // namespace
}  // namespace talmor::lan
