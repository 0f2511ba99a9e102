/*
 * Feeds each case's pieces into one reader, optionally interrupts it as a closing or silent peer
 * would, then checks the final state and, for a complete request, the POST body.
 */
#include "lan/serveur/http_connexion.h"

#include <gtest/gtest.h>

#include <vector>

namespace talmor::lan {
namespace {

using Etat = LectureRequete::Etat;

struct CasLecture {
  const char* nom;
  std::vector<std::string> morceaux;
  bool interrompre;  // the peer closes or falls silent after the last piece
  Etat attendu;
  std::string corps;  // when complete
};

class LectureRequeteTest : public testing::TestWithParam<CasLecture> {};

TEST_P(LectureRequeteTest, Morceaux) {
  const CasLecture& cas = GetParam();
  LectureRequete lecture;
  // The state each piece returns is not checked; only the final etat() is.
  for (const std::string& morceau : cas.morceaux) lecture.ajouter(morceau);
  if (cas.interrompre) lecture.interrompre();
  ASSERT_EQ(lecture.etat(), cas.attendu);
  if (cas.attendu == Etat::complete) {
    const RequeteWifi requete = lecture.prendre();
    EXPECT_EQ(requete.methode, "POST");
    EXPECT_EQ(requete.corps, cas.corps);
  }
}

// Announces a 4-byte body and stops before the blank line, which each case adds itself.
const std::string debut = "POST /api/wifi/echo HTTP/1.1\r\nContent-Length: 4\r\n";
// In ligne_vide_a_cheval the second read is searched from 3 bytes back, so the blank line split
// after the first "\r" is still found; "ab" starts the body and "cdef" adds only "cd".
INSTANTIATE_TEST_SUITE_P(
    Cas, LectureRequeteTest,
    testing::Values(
        CasLecture{"d_un_coup", {debut + "\r\nabcd"}, false, Etat::complete, "abcd"},
        CasLecture{
            "ligne_vide_a_cheval", {debut + "\r", "\nab", "cdef"}, false, Etat::complete, "abcd"},
        CasLecture{"corps_attendu", {debut + "\r\nab"}, false, Etat::corps, ""},
        CasLecture{"corps_coupe_garde", {debut + "\r\nab"}, true, Etat::complete, "ab"},
        CasLecture{"entete_coupee_rejetee", {debut}, true, Etat::rejetee, ""},
        CasLecture{"entete_trop_longue",
                   {"POST / HTTP/1.1\r\nX: " + std::string(entete_max, 'a')},
                   false,
                   Etat::rejetee,
                   ""},
        CasLecture{"sans_cible", {"POST\r\n\r\n"}, false, Etat::rejetee, ""}),
    [](const auto& info) { return std::string(info.param.nom); });

}  // namespace
}  // namespace talmor::lan
