/*
 * Checks that lire_entier accepts only non-negative JSON integers and that trouver_par_texte
 * compares text values exactly and returns the first match.
 */
#include "lan/etat/lecture_json.h"

#include <gtest/gtest.h>

namespace talmor::lan {
namespace {

TEST(LectureTest, EntiersNonNegatifsSeulement) {
  Json objet = {{"a", 5}, {"b", -5}, {"c", 2.0}, {"d", "5"}, {"e", std::uint64_t{7}}};
  EXPECT_EQ(lire_entier(objet, "a"), 5u);
  EXPECT_EQ(lire_entier(objet, "e"), 7u);
  for (const char* cle : {"b", "c", "d", "absente"}) EXPECT_FALSE(lire_entier(objet, cle)) << cle;
  EXPECT_FALSE(lire_entier(Json::array(), "a"));
}

TEST(LectureTest, RechercheParTexteOctetPourOctet) {
  // Only the first "ab" carries n, so n equal to 1 shows the first match wins; "Ab" and the
  // numeric id 1 never match.
  std::vector<Json> liste = {{{"id", 1}}, {{"id", "Ab"}}, {{"id", "ab"}, {"n", 1}}, {{"id", "ab"}}};
  Json* trouve = trouver_par_texte(liste, "id", "ab");
  ASSERT_NE(trouve, nullptr);
  EXPECT_EQ((*trouve)["n"], 1);
  EXPECT_EQ(trouver_par_texte(liste, "id", "1"), nullptr);
}

}  // namespace
}  // namespace talmor::lan
