/*
 * Exercises the LAN state header as a whole: session and request timing, token and request-id
 * generation from an injected random source, ISO timestamps in UTC, the JSON readers, the defaults
 * of a WifiRuntime before any snapshot, and how VieServeur ends a server thread's run on a new
 * generation or on stop.
 */
#include "lan/etat.h"

#include <gtest/gtest.h>

#include <regex>

namespace talmor::lan {
namespace {

constexpr std::uint64_t maintenant = 1'700'000'000'000;

Json session(Json expire, Json activite, Json revoquee = false) {
  return {{"token", "t"},
          {"expire_le_ms", expire},
          {"derniere_activite_ms", activite},
          {"revoquee", revoquee}};
}

struct CasSession {
  const char* nom;
  Json session;
  bool active;
  bool non_expiree;
};

class SessionsTest : public testing::TestWithParam<CasSession> {};

TEST_P(SessionsTest, ActiviteEtExpiration) {
  EXPECT_EQ(session_active(GetParam().session, maintenant), GetParam().active);
  EXPECT_EQ(session_non_expiree(GetParam().session, maintenant), GetParam().non_expiree);
}

// Same boundaries as the session rules' own tests: 300000 ms of inactivity still passes, an expiry
// equal to now fails, and a revoquee given as text is ignored.
INSTANTIATE_TEST_SUITE_P(
    Bornes, SessionsTest,
    testing::Values(
        CasSession{"inactive_300000", session(maintenant + 1, maintenant - 300'000), true, true},
        CasSession{"inactive_300001", session(maintenant + 1, maintenant - 300'001), false, true},
        CasSession{"expire_maintenant", session(maintenant, maintenant), false, false},
        CasSession{"expire_une_ms_apres", session(maintenant + 1, maintenant), true, true},
        CasSession{"activite_future", session(maintenant + 1, maintenant + 50'000), true, true},
        CasSession{"revoquee", session(maintenant + 1, maintenant, true), false, false},
        // A key of another type counts as absent.
        CasSession{"revoquee_en_texte", session(maintenant + 1, maintenant, "true"), true, true},
        CasSession{"expire_fractionnaire", session(1.7e12 + 0.5, maintenant), false, false},
        CasSession{"expire_negatif", session(-1, maintenant), false, false},
        CasSession{"expire_texte", session("1800000000000", maintenant), false, false},
        CasSession{"sans_activite", Json{{"expire_le_ms", maintenant + 1}}, false, true}),
    [](const auto& info) { return std::string(info.param.nom); });

// The third call puts now 10 ms before creation, so the gap is clamped to 0 and the request stays
// pending.
TEST(DemandesTest, EnAttenteQuinzeMinutesExactement) {
  Json demande = {{"statut", "en_attente"}, {"cree_le_ms", maintenant - 900'000}};
  EXPECT_TRUE(demande_en_attente(demande, maintenant));
  EXPECT_FALSE(demande_en_attente(demande, maintenant + 1));
  EXPECT_TRUE(demande_en_attente(demande, maintenant - 900'000 - 10)) << "date future : écart nul";
}

TEST(DemandesTest, StatutExactEtDateUtilisable) {
  for (const char* statut : {"En_attente", "en_attente ", "acceptee"}) {
    EXPECT_FALSE(demande_en_attente({{"statut", statut}, {"cree_le_ms", maintenant}}, maintenant))
        << statut;
  }
  EXPECT_FALSE(demande_en_attente({{"statut", "en_attente"}}, maintenant));
  EXPECT_FALSE(demande_en_attente({{"statut", "en_attente"}, {"cree_le_ms", -5}}, maintenant));
}

// Byte i from fixe is i*17, so bytes 0 to 3 print as 00 11 22 33; the token is 64 hex digits, and
// the request id puts 16 of them, from the first 8 bytes, after "dem-".
TEST(JetonsTest, SoixanteQuatreHexadecimauxTiresDeLaSource) {
  SourceAleatoire fixe = [](unsigned char* o, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) o[i] = static_cast<unsigned char>(i * 17);
  };
  const std::string jeton = generer_jeton(fixe);
  EXPECT_EQ(jeton.substr(0, 8), "00112233");
  EXPECT_EQ(jeton.size(), 64u);
  EXPECT_EQ(generer_id_demande(fixe), "dem-0011223344556677");
}

// Only the format and the inequality of two draws are checked, since the system source gives no
// fixed bytes.
TEST(JetonsTest, SourceSystemeDonneDesJetonsDistincts) {
  const std::string a = generer_jeton(commun::alea_systeme);
  const std::string b = generer_jeton(commun::alea_systeme);
  EXPECT_TRUE(std::regex_match(a, std::regex("[0-9a-f]{64}")));
  EXPECT_NE(a, b);
  EXPECT_TRUE(
      std::regex_match(generer_id_demande(commun::alea_systeme), std::regex("dem-[0-9a-f]{16}")));
}

// Milliseconds are kept as three digits, as in .010; the last case is the last millisecond of 29
// February 2000, a leap day in a century year.
TEST(HorlogeTest, HorodatageIsoUtc) {
  EXPECT_EQ(horodatage_iso_utc(0), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(horodatage_iso_utc(1'709'622'489'010), "2024-03-05T07:08:09.010Z");
  EXPECT_EQ(horodatage_iso_utc(951'868'799'999), "2000-02-29T23:59:59.999Z");
}

TEST(LectureTest, EntiersNonNegatifsSeulement) {
  Json objet = {{"a", 5}, {"b", -5}, {"c", 2.0}, {"d", "5"}, {"e", std::uint64_t{7}}};
  EXPECT_EQ(lire_entier(objet, "a"), 5u);
  EXPECT_EQ(lire_entier(objet, "e"), 7u);
  for (const char* cle : {"b", "c", "d", "absente"}) EXPECT_FALSE(lire_entier(objet, cle)) << cle;
  EXPECT_FALSE(lire_entier(Json::array(), "a"));
}

TEST(LectureTest, RechercheParTexteOctetPourOctet) {
  std::vector<Json> liste = {{{"id", 1}}, {{"id", "Ab"}}, {{"id", "ab"}, {"n", 1}}, {{"id", "ab"}}};
  Json* trouve = trouver_par_texte(liste, "id", "ab");
  ASSERT_NE(trouve, nullptr);
  EXPECT_EQ((*trouve)["n"], 1);
  EXPECT_EQ(trouver_par_texte(liste, "id", "1"), nullptr);
}

// A fresh runtime is not active and carries the built-in app name, version, package id, loopback
// address, port and revision 1, with structure and tables as JSON objects.
TEST(DonneesWifiTest, ValeursAvantLePremierInstantane) {
  WifiRuntime runtime;
  const DonneesWifi& d = runtime.donnees->valeur;
  EXPECT_FALSE(runtime.actif->load());
  EXPECT_EQ(d.app_nom, "TALMOR");
  EXPECT_EQ(d.app_version, "1.2.0");
  EXPECT_EQ(d.identifiant_paquet, "com.talmor.app");
  EXPECT_EQ(d.ip, "127.0.0.1");
  EXPECT_EQ(d.port, 47820);
  EXPECT_EQ(d.revision, 1u);
  EXPECT_TRUE(d.structure.is_object() && d.tables.is_object());
}

// One construction plus one copy count 2 in fils_en_cours, and both leaving scope bring it back to
// 0; continuer turns false once the shared generation differs from the one given, or once actif is
// cleared.
TEST(VieServeurTest, UneGenerationSeTermineAuRedemarrageOuALArret) {
  WifiRuntime runtime;
  runtime.actif->store(true);
  {
    VieServeur vie(runtime.actif, runtime.cycle, 0);
    VieServeur copie = vie;
    EXPECT_EQ(runtime.cycle->fils_en_cours, 2);
    EXPECT_TRUE(vie.continuer());
    runtime.cycle->generation = 1;
    EXPECT_FALSE(vie.continuer());
    VieServeur suivante(runtime.actif, runtime.cycle, 1);
    EXPECT_TRUE(suivante.continuer());
    runtime.actif->store(false);
    EXPECT_FALSE(suivante.continuer());
  }
  EXPECT_EQ(runtime.cycle->fils_en_cours, 0);
}

}  // namespace
}  // namespace talmor::lan
