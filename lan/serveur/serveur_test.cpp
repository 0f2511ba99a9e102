/*
 * Checks the HTTP server end to end on loop-back. Each test starts a ServeurEssai from the
 * configuration built here, then talks to it over raw sockets through the essai helpers. The tests
 * cover requests split into single bytes, an oversized header, how bodies are read from the
 * announced length, method handling, malformed input, slow clients, the connection limit, a slow
 * reader, a failing route and closing the listener. After a bad or slow client, most tests send an
 * ordinary request to show that the server still serves.
 */
#include "lan/serveur/serveur.h"

#include <gtest/gtest.h>

#include <vector>

#include "lan/essais/serveur_essai.h"

namespace talmor::lan {
namespace {

using essai::connecter;
using essai::corps_de;
using essai::echanger;
using essai::lire_tout;
using essai::ServeurEssai;

// 32 MiB is far more than the loop-back socket buffers hold, so the answer to /api/wifi/gros
// cannot be written at once and stays pending while the client reads nothing.
constexpr std::size_t taille_gros_corps = 32 * 1024 * 1024;

// Delays default to DelaisConnexion's own values unless a test passes its own. Paths with no route
// go to the page builder, which answers "page " plus the path, so /equipe gives a 12-byte body.
std::shared_ptr<ConfigurationServeur> configuration(DelaisConnexion delais = {}) {
  auto routeur = std::make_shared<RouteurWifi>();
  routeur->enregistrer({"GET", "/api/wifi/info", ControleSession::sans, [](ContexteRoute& c) {
                          return reponse_json(200, Json{{"revision", c.donnees.revision}});
                        }});
  routeur->enregistrer({"POST", "/api/wifi/echo", ControleSession::sans, [](ContexteRoute& c) {
                          // The brackets make the body's edges visible: "[abc]" shows exactly
                          // which bytes were read, and "[]" shows that none were.
                          return reponse_texte(200, "[" + c.requete.corps + "]");
                        }});
  // Throws from inside a route so that a test can check that this becomes a 500 answer, not the
  // end of the server.
  routeur->enregistrer({"GET", "/api/wifi/panne", ControleSession::sans,
                        [](ContexteRoute&) -> ReponseHttp { throw std::bad_alloc(); }});
  routeur->definir_pages(
      [](const RequeteWifi& r) { return reponse_texte(200, "page " + r.chemin); });
  auto config = std::make_shared<ConfigurationServeur>();
  config->routeur = routeur;
  config->adresse_ecoute = "127.0.0.1";
  config->delais = delais;
  return config;
}

const std::string requete_info = "GET /api/wifi/info HTTP/1.1\r\nHost: essai\r\n\r\n";

TEST(ServeurHttp, RequeteEnvoyeeOctetParOctet) {
  ServeurEssai serveur(configuration());
  plateforme::Socket client = connecter(serveur.port());
  // One write per byte, 2 ms apart, so the server must gather the request over many reads before
  // it can route it.
  for (char octet : requete_info) {
    ASSERT_TRUE(plateforme::ecrire_tout(client, std::string_view(&octet, 1), 1000));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const std::string reponse = lire_tout(client);
  EXPECT_EQ(reponse.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << reponse;
  EXPECT_NE(reponse.find("\r\nContent-Type: application/json; charset=utf-8\r\n"),
            std::string::npos);
  // 14 is the length of the body {"revision":1}.
  EXPECT_NE(reponse.find("\r\nContent-Length: 14\r\n"), std::string::npos);
  EXPECT_EQ(corps_de(reponse), "{\"revision\":1}");
}

TEST(ServeurHttp, EnteteDe70000OctetsSansLigneVide) {
  ServeurEssai serveur(configuration());
  plateforme::Socket client = connecter(serveur.port());
  // The server stops reading past 65,535 bytes; the rest may meet a closed socket.
  plateforme::ecrire_tout(client, "GET / HTTP/1.1\r\nX-Long: " + std::string(70'000, 'a'), 5000);
  EXPECT_EQ(lire_tout(client), "");
  EXPECT_NE(echanger(serveur.port(), requete_info).find("200 OK"), std::string::npos)
      << "le serveur sert toujours";
}

// One case of body reading: pieces sent 50 ms apart, an optional half-close, the request deadline,
// and the echoed body expected.
struct CasCorps {
  const char* nom;
  std::vector<std::string> morceaux;  // sent 50 ms apart
  bool fermer_envoi;                  // the client half-closes after the last piece
  int requete_ms;
  std::string attendu;
};

class CorpsTest : public testing::TestWithParam<CasCorps> {};

TEST_P(CorpsTest, CorpsSelonLaLongueurAnnoncee) {
  const CasCorps& cas = GetParam();
  ServeurEssai serveur(
      configuration({.lecture_ms = 5000, .ecriture_ms = 5000, .requete_ms = cas.requete_ms}));
  plateforme::Socket client = connecter(serveur.port());
  for (const std::string& morceau : cas.morceaux) {
    plateforme::ecrire_tout(client, morceau, 1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (cas.fermer_envoi) plateforme::fermer_envoi(client);
  EXPECT_EQ(corps_de(lire_tout(client)), cas.attendu);
}

const std::string post_echo = "POST /api/wifi/echo HTTP/1.1\r\n";
// Traced cases: announcing 5 and sending 10 echoes "abcde"; announcing 10, sending 3, then
// half-closing echoes "abc"; announcing 10 and sending 2 with no close is answered at the 300 ms
// deadline; a capitalised header with "+6" is read across three pieces; with no length, or a
// length of -1, the echo is "[]".
INSTANTIATE_TEST_SUITE_P(
    Cas, CorpsTest,
    testing::Values(
        CasCorps{"plus_long_coupe",
                 {post_echo + "Content-Length: 5\r\n\r\nabcdefghij"},
                 false,
                 15'000,
                 "[abcde]"},
        CasCorps{"plus_court_puis_fermeture",
                 {post_echo + "Content-Length: 10\r\n\r\nabc"},
                 true,
                 15'000,
                 "[abc]"},
        // The client neither finishes nor closes: answered at the request's deadline.
        CasCorps{"plus_court_sans_fermeture",
                 {post_echo + "Content-Length: 10\r\n\r\nab"},
                 false,
                 300,
                 "[ab]"},
        CasCorps{"en_morceaux_annonce_en_capitales",
                 {post_echo + "CONTENT-LENGTH: +6\r\n\r\nab", "cd", "ef"},
                 false,
                 15'000,
                 "[abcdef]"},
        CasCorps{"sans_longueur_rien_n_est_lu", {post_echo + "\r\nxyz"}, false, 15'000, "[]"},
        CasCorps{"longueur_negative_vaut_zero",
                 {post_echo + "Content-Length: -1\r\n\r\nxyz"},
                 false,
                 15'000,
                 "[]"}),
    [](const auto& info) { return std::string(info.param.nom); });

// Only "OPTIONS" in capitals gets 204, for any path. Lowercase "options", an unknown method and
// DELETE get 405. Every answer, HEAD included, must carry the CORS, Connection: close and no-store
// lines.
TEST(ServeurHttp, OptionsMethodeInconnueEtHead) {
  ServeurEssai serveur(configuration());
  struct Cas {
    std::string requete;
    std::string debut;
    std::string corps;
  };
  for (const Cas& cas : std::vector<Cas>{
           {"OPTIONS /nulle/part HTTP/1.1\r\n\r\n", "HTTP/1.1 204 No Content\r\n", ""},
           {"options / HTTP/1.1\r\n\r\n", "HTTP/1.1 405 Method Not Allowed\r\n",
            "Method Not Allowed"},
           {"BREW /api/wifi/info HTTP/1.1\r\n\r\n", "HTTP/1.1 405 Method Not Allowed\r\n",
            "Method Not Allowed"},
           {"DELETE / HTTP/1.1\r\n\r\n", "HTTP/1.1 405 Method Not Allowed\r\n",
            "Method Not Allowed"},
           {"HEAD /equipe HTTP/1.1\r\n\r\n", "HTTP/1.1 200 OK\r\n", ""},
       }) {
    const std::string reponse = echanger(serveur.port(), cas.requete);
    EXPECT_EQ(reponse.rfind(cas.debut, 0), 0u) << reponse;
    EXPECT_EQ(corps_de(reponse), cas.corps) << cas.requete;
    for (const char* ligne : {"\r\nAccess-Control-Allow-Origin: *\r\n", "\r\nConnection: close\r\n",
                              "\r\nCache-Control: no-store\r\n"}) {
      EXPECT_NE(reponse.find(ligne), std::string::npos) << cas.requete << ligne;
    }
  }
  // HEAD announces the length of the body it leaves out ("page /equipe").
  EXPECT_NE(
      echanger(serveur.port(), "HEAD /equipe HTTP/1.1\r\n\r\n").find("Content-Length: 12\r\n"),
      std::string::npos);
}

TEST(ServeurHttp, RequetesMalformeesSansReponseNiPanne) {
  ServeurEssai serveur(configuration());
  // The explicit length 7 keeps the leading NUL byte, which would end a C string. Other cases
  // include invalid UTF-8, a length too big for any integer, and broken percent escapes.
  for (const std::string& brut :
       {std::string("GET\r\n\r\n"), std::string("\r\n\r\n"), std::string("\0\xFF\xFE\r\n\r\n", 7),
        std::string("GET /\xC3\x28 HTTP/1.1\r\nAuthorization: Bearer \xFF\r\n\r\n"),
        std::string(
            "POST /api/wifi/echo HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n"),
        std::string("GET /%%%ZZ%C3 HTTP/1.1\r\n\r\n")}) {
    const std::string reponse = echanger(serveur.port(), brut);
    // Either no answer at all or a proper status line; nothing in between is accepted.
    EXPECT_TRUE(reponse.empty() || reponse.rfind("HTTP/1.1 ", 0) == 0) << reponse;
    EXPECT_NE(echanger(serveur.port(), requete_info).find("200 OK"), std::string::npos);
  }
}

TEST(ServeurHttp, ClientsLentsNEmpechentPasUnClientCorrect) {
  // The slow clients stay within every time-out: each could hold its
  // connection for the full deadline of ten seconds.
  ServeurEssai serveur(
      configuration({.lecture_ms = 5000, .ecriture_ms = 5000, .requete_ms = 10'000}));
  // Each of the 40 connections stops mid-header and stays within its time-outs, yet the correct
  // client must be answered within 3 s.
  std::vector<plateforme::Socket> lents;
  for (int i = 0; i < 40; ++i) {
    lents.push_back(connecter(serveur.port()));
    plateforme::ecrire_tout(lents.back(), "GET /api/wifi/info HTTP/1.1\r\nHost:", 1000);
  }
  EXPECT_EQ(corps_de(echanger(serveur.port(), requete_info, 3000)), "{\"revision\":1}");
}

TEST(ServeurHttp, AuPlafondLesConnexionsAttendentUnePlaceLibre) {
  // With two places, both taken by silent connections, the third connection waits in the system's
  // queue. The 400 ms request deadline ends the oldest and frees its place well within the
  // client's 5000 ms patience.
  auto config = configuration({.lecture_ms = 5000, .ecriture_ms = 5000, .requete_ms = 400});
  config->connexions_max = 2;
  config->connexions_par_adresse = 2;
  ServeurEssai serveur(config);
  std::vector<plateforme::Socket> lents;
  for (int i = 0; i < 2; ++i) lents.push_back(connecter(serveur.port()));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Served once a slow client has reached its deadline.
  EXPECT_EQ(corps_de(echanger(serveur.port(), requete_info, 5000)), "{\"revision\":1}");
  EXPECT_EQ(lire_tout(lents[0], 1000), "") << "le client lent est fermé sans réponse";
}

TEST(ServeurHttp, UnLecteurLentNeRetientPasLEtat) {
  // An answer larger than the loop-back buffers, built before the server
  // starts so that the route itself holds the lock only an instant.
  auto config = configuration();
  // Copies the router so that adding a route leaves the one configuration() built unchanged.
  auto routeur = std::make_shared<RouteurWifi>(*config->routeur);
  // The body is built once, before the server starts, and moved into the answer, so the route does
  // almost no work while it holds the lock.
  auto gros = std::make_shared<std::string>(taille_gros_corps, 'x');
  routeur->enregistrer({"GET", "/api/wifi/gros", ControleSession::sans, [gros](ContexteRoute&) {
                          return ReponseHttp{200, "text/plain", std::move(*gros)};
                        }});
  config->routeur = routeur;
  ServeurEssai serveur(config);
  plateforme::Socket lecteur_lent = connecter(serveur.port());
  plateforme::ecrire_tout(lecteur_lent, "GET /api/wifi/gros HTTP/1.1\r\n\r\n", 1000);
  // Gives the server time to start writing the big answer and fill the socket buffers.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // The big answer is blocked in the socket buffers; a route that needs the
  // state lock still answers at once.
  EXPECT_EQ(corps_de(echanger(serveur.port(), requete_info, 3000)), "{\"revision\":1}");
  // If try_to_lock succeeds, no thread is still holding the state lock while the big answer waits
  // to be written.
  std::unique_lock verrou(serveur.donnees().verrou, std::try_to_lock);
  EXPECT_TRUE(verrou.owns_lock());
}

TEST(ServeurHttp, UneRouteQuiEchoueNeFaitPasTomberLeServeur) {
  ServeurEssai serveur(configuration());
  const std::string reponse = echanger(serveur.port(), "GET /api/wifi/panne HTTP/1.1\r\n\r\n");
  EXPECT_EQ(reponse.rfind("HTTP/1.1 500 Internal Server Error\r\n", 0), 0u) << reponse;
  // Beyond the status line, the body is JSON whose "ok" field is false.
  EXPECT_EQ(lire_corps_json(corps_de(reponse))["ok"], false);
  EXPECT_EQ(corps_de(echanger(serveur.port(), requete_info)), "{\"revision\":1}");
}

TEST(ServeurHttp, PlusDeClientsQueDePlacesTousServis) {
  auto config = configuration();
  config->connexions_max = 8;
  ServeurEssai serveur(config);
  // 40 concurrent clients against 8 places: the rest wait in the system's queue, and each must
  // still get the revision.
  std::vector<std::string> corps(40);
  std::vector<std::thread> clients;
  for (std::size_t i = 0; i < corps.size(); ++i) {
    clients.emplace_back([&, i] { corps[i] = corps_de(echanger(serveur.port(), requete_info)); });
  }
  for (auto& client : clients) client.join();
  for (const std::string& c : corps) EXPECT_EQ(c, "{\"revision\":1}");
}

TEST(ServeurHttp, ArretFermeLEcoute) {
  std::uint16_t port;
  {
    ServeurEssai serveur(configuration());
    port = serveur.port();
    EXPECT_FALSE(echanger(port, requete_info).empty());
  }
  EXPECT_FALSE(plateforme::connecter_tcp({"127.0.0.1", port}, 1000).ok());
}

}  // namespace
}  // namespace talmor::lan
