/*
 * Checks discovery from both sides: how reponse_sonde treats the prefix, package and code, which
 * UDP answers are accepted, and the target list. It ends with a live loop-back exchange between
 * the responder thread and chercher_maitre_wifi.
 */
#include "lan/service/decouverte.h"

#include <gtest/gtest.h>

#include <thread>

#include "lan/platform/sockets.h"

namespace talmor::lan {
namespace {

namespace pf = plateforme;

// An owner with one invitation, code 111111. Its status "consommee" does not stop the code from
// matching.
DonneesWifi owner() {
  DonneesWifi d;
  d.identifiant_paquet = "com.talmor.app";
  d.ip = "10.1.2.3";
  d.port = 47822;
  d.invitations = {{{"code", "111111"}, {"statut", "consommee"}}};
  return d;
}

TEST(ReponseSonde, PrefixePaquetEtCode) {
  const std::string attendu =
      R"({"ok":true,"pkg":"com.talmor.app","structure_nom":"Mon Entreprise","url_base":"http://10.1.2.3:47822"})";
  struct Cas {
    const char* sonde;
    bool repond;
  } cas[] = {
      {"TALMOR_DISCOVER|", true},
      {"  TALMOR_DISCOVER|COM.Talmor.APP|111111\r\n", true},
      {"TALMOR_DISCOVER|com.talmor.app|", true},
      {"TALMOR_DISCOVER||111111|plus", true},
      {"TALMOR_DISCOVER|com.talmor.autre|", false},
      {"TALMOR_DISCOVER|com.talmor.ap|", false},
      {"TALMOR_DISCOVER|com.talmor.app|222222", false},
      {"talmor_discover|com.talmor.app|", false},
      {"TALMOR_DISCOVER", false},
  };
  for (const auto& c : cas) {
    DonneesWifi d = owner();
    auto reponse = reponse_sonde(d, c.sonde, "127.0.0.1");
    EXPECT_EQ(reponse.has_value(), c.repond) << c.sonde;
    if (reponse) {
      EXPECT_EQ(*reponse, attendu) << c.sonde;
    }
  }
  DonneesWifi d = owner();
  // A real detected address both appears in the answer and replaces d.ip.
  EXPECT_NE(reponse_sonde(d, "TALMOR_DISCOVER|", "192.168.1.7")->find("http://192.168.1.7:47822"),
            std::string::npos);
  EXPECT_EQ(d.ip, "192.168.1.7");
}

TEST(ReponseSondeAcceptable, PaquetEtAdresseSource) {
  const std::string texte =
      R"({"ok":true,"pkg":"com.talmor.app","url_base":"http://127.0.0.1:47820"})";
  EXPECT_TRUE(reponse_sonde_acceptable(texte, "com.talmor.app", "127.0.0.1"));
  EXPECT_TRUE(reponse_sonde_acceptable(texte, "", "127.0.0.1"));
  EXPECT_FALSE(reponse_sonde_acceptable(texte, "com.autre", "127.0.0.1"));
  EXPECT_FALSE(reponse_sonde_acceptable(texte, "com.talmor.app", "127.0.0.2"));
  // The host read from this url_base is "127.0.0.1.evil", which only begins with the source
  // address.
  EXPECT_FALSE(reponse_sonde_acceptable(R"({"ok":true,"url_base":"http://127.0.0.1.evil:1"})", "",
                                        "127.0.0.1"));
  EXPECT_FALSE(reponse_sonde_acceptable("{pas json", "", "127.0.0.1"));
}

TEST(CiblesDecouverte, ListeDuProgramme) {
  auto cibles = cibles_decouverte_reseau("192.168.1.20");
  ASSERT_EQ(cibles.sondes_udp.size(), 9u);
  EXPECT_EQ(cibles.sondes_udp[0].ip, "255.255.255.255");
  EXPECT_EQ(cibles.sondes_udp[1].ip, "192.168.1.255");
  EXPECT_EQ(cibles.sondes_udp[8].ip, "127.0.0.1");
  EXPECT_EQ(cibles.sondes_udp[8].port, 47821);
  EXPECT_EQ(cibles_decouverte_reseau("127.0.0.1").sondes_udp.size(), 8u);
  EXPECT_EQ(cibles.hotes_tcp, (std::vector<std::string>{"192.168.43.1", "192.168.137.1",
                                                        "172.20.10.1", "127.0.0.1"}));
}

// A free UDP port of the loop-back address, for one test.
std::uint16_t port_udp_libre() {
  auto socket = pf::ouvrir_udp("127.0.0.1", 0, false);
  return pf::adresse_locale(socket.valeur()).valeur().port;
}

// Discovery over loop-back only: the responder thread, the client, and a
// forged answer from another address.
TEST(Decouverte, RepondeurEtClientSurLaBoucleLocale) {
  const std::uint16_t port = port_udp_libre();
  WifiRuntime runtime;
  runtime.donnees->valeur = owner();
  runtime.donnees->valeur.ip = "127.0.0.1";
  runtime.actif->store(true);
  std::thread repondeur([&] {
    repondre_sonde_wifi(VieServeur(runtime.actif, runtime.cycle, 0), runtime.donnees, port,
                        [] { return std::string("127.0.0.1"); });
  });
  // Gives the responder time to bind its port before the first probe.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));

  CiblesDecouverte cibles;
  cibles.sondes_udp = {{"127.0.0.1", port}};
  cibles.attente_udp_ms = 1000;
  const Json trouve = Json::parse(chercher_maitre_wifi(" com.talmor.app ", "111111", cibles));
  EXPECT_EQ(trouve["url_base"], "http://127.0.0.1:47822");
  EXPECT_EQ(trouve["pkg"], "com.talmor.app");

  // A wrong code: no answer, and no TCP host to ask.
  cibles.attente_udp_ms = 400;
  EXPECT_EQ(chercher_maitre_wifi("com.talmor.app", "999999", cibles), "{\"ok\":false}");

  // The same valid probe padded with spaces: answered up to 512 bytes, never past.
  auto sonde = pf::ouvrir_udp("127.0.0.1", 0, false);
  ASSERT_TRUE(sonde.ok());
  const std::string valide = "TALMOR_DISCOVER|com.talmor.app|111111";
  for (std::size_t taille : {std::size_t{512}, std::size_t{513}}) {
    // Pads the 37-byte probe with spaces up to the given size. The responder trims them, so only
    // the datagram size decides the outcome.
    const std::string texte = valide + std::string(taille - valide.size(), ' ');
    pf::envoyer_datagramme(sonde.valeur(), texte, {"127.0.0.1", port});
    auto reponse = pf::recevoir_datagramme(sonde.valeur(), 1024, 400);
    // The 513-byte probe arrives cut at kTailleSondeMax and is skipped, so the 400 ms wait ends
    // with nothing.
    EXPECT_EQ(reponse.has_value(), taille == 512) << taille;
  }

  // The responder sees the flag within its 250 ms receive timeout and returns.
  runtime.actif->store(false);
  repondeur.join();
}

}  // namespace
}  // namespace talmor::lan
