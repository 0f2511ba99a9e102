/*
 * Checks that tokens and ids are hexadecimal text of the source's bytes, and that the system
 * source gives different tokens.
 */
#include "lan/etat/jetons.h"

#include <gtest/gtest.h>

#include <regex>

namespace talmor::lan {
namespace {

TEST(JetonsTest, SoixanteQuatreHexadecimauxTiresDeLaSource) {
  SourceAleatoire fixe = [](unsigned char* o, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) o[i] = static_cast<unsigned char>(i * 17);
  };
  const std::string jeton = generer_jeton(fixe);
  // The fixed source writes byte i as i×17, so bytes 0x00, 0x11, 0x22, 0x33 read as "00112233".
  EXPECT_EQ(jeton.substr(0, 8), "00112233");
  EXPECT_EQ(jeton.size(), 64u);
  EXPECT_EQ(generer_id_demande(fixe), "dem-0011223344556677");
}

TEST(JetonsTest, SourceSystemeDonneDesJetonsDistincts) {
  const std::string a = generer_jeton(commun::alea_systeme);
  const std::string b = generer_jeton(commun::alea_systeme);
  EXPECT_TRUE(std::regex_match(a, std::regex("[0-9a-f]{64}")));
  // Two draws from the system source are expected to differ.
  EXPECT_NE(a, b);
  EXPECT_TRUE(
      std::regex_match(generer_id_demande(commun::alea_systeme), std::regex("dem-[0-9a-f]{16}")));
}

}  // namespace
}  // namespace talmor::lan
