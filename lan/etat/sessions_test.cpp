/*
 * Table-driven boundary checks of session_active and session_non_expiree, each case naming its
 * expected pair, then pending-request checks at the 900000 ms edge, on the exact status text and
 * on a usable creation stamp.
 */
#include "lan/etat/sessions.h"

#include <gtest/gtest.h>

#include <string>

namespace talmor::lan {
namespace {

// A fixed now keeps every boundary exact and the runs repeatable.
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

// inactive_300000 sits exactly on inactivite_max_ms and passes the <= test while 300001 fails;
// expire_maintenant fails both since expiry has to lie strictly ahead; activity 50000 ms ahead
// gives a gap of 0; a float, negative or text expiry is no integer, so both checks fail.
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

// Created 900000 ms ago, the gap equals attente_demande_max_ms and passes; one ms later it is
// 900001 and fails.
TEST(DemandesTest, EnAttenteQuinzeMinutesExactement) {
  Json demande = {{"statut", "en_attente"}, {"cree_le_ms", maintenant - 900'000}};
  EXPECT_TRUE(demande_en_attente(demande, maintenant));
  EXPECT_FALSE(demande_en_attente(demande, maintenant + 1));
  EXPECT_TRUE(demande_en_attente(demande, maintenant - 900'000 - 10)) << "date future : écart nul";
}

// The status is compared byte for byte, so a capital or a trailing space rejects it; a missing or
// negative cree_le_ms rejects too.
TEST(DemandesTest, StatutExactEtDateUtilisable) {
  for (const char* statut : {"En_attente", "en_attente ", "acceptee"}) {
    EXPECT_FALSE(demande_en_attente({{"statut", statut}, {"cree_le_ms", maintenant}}, maintenant))
        << statut;
  }
  EXPECT_FALSE(demande_en_attente({{"statut", "en_attente"}}, maintenant));
  EXPECT_FALSE(demande_en_attente({{"statut", "en_attente"}, {"cree_le_ms", -5}}, maintenant));
}

}  // namespace
}  // namespace talmor::lan
