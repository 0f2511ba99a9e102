/*
 * Runs the same strip-then-decode chain the saving code uses: accepted texts with their bytes,
 * refused texts with their exact error, and the stripping step on its own.
 */
#include "host/fichiers/base64.h"

#include <gtest/gtest.h>

#include <ostream>

namespace talmor::host {
namespace {

struct CasDecodage {
  std::string texte;
  std::string octets;
};

// Each parameterised case is named by its input text alone, so a failure report shows which text
// was decoded.
void PrintTo(const CasDecodage& cas, std::ostream* sortie) {
  *sortie << testing::PrintToString(cas.texte);
}

class DecodageBase64 : public testing::TestWithParam<CasDecodage> {};

TEST_P(DecodageBase64, DonneLesOctets) {
  auto decode = decoder_base64(retirer_blancs_base64(GetParam().texte));
  ASSERT_TRUE(decode.ok()) << decode.erreur();
  EXPECT_EQ(decode.valeur(), GetParam().octets);
}

// "Q" yields nothing because six bits never make a byte. "QQ=-_\xFF" shows that nothing after the
// first "=" is checked.
INSTANTIATE_TEST_SUITE_P(
    Cas, DecodageBase64,
    testing::Values(CasDecodage{"QQ==", "A"}, CasDecodage{"QQ", "A"}, CasDecodage{"Q", ""},
                    CasDecodage{"", ""}, CasDecodage{"QUJD\r\nREVG", "ABCDEF"},
                    CasDecodage{"QQ==!!", "A"}, CasDecodage{"QQ=-_\xFF", "A"},
                    CasDecodage{" Q\tU\fJ\nD ", "ABC"}, CasDecodage{"QUI", "AB"},
                    CasDecodage{"+/8=", std::string("\xFB\xFF", 2)},
                    CasDecodage{"AAEC/w==", std::string("\x00\x01\x02\xFF", 4)}));

class RefusBase64 : public testing::TestWithParam<std::string> {};

TEST_P(RefusBase64, CaractereHorsAlphabet) {
  auto decode = decoder_base64(retirer_blancs_base64(GetParam()));
  ASSERT_FALSE(decode.ok());
  EXPECT_EQ(decode.erreur(), "Caractère base64 invalide");
}

// Vertical tab, "-", "_", "." and bytes of 0x80 or above are all refused, and so is the NUL that
// the three-byte std::string keeps inside the text.
INSTANTIATE_TEST_SUITE_P(Cas, RefusBase64,
                         testing::Values("QQ-", "QQ_", "Q\vQ==", "QQ\xC3\xA9", "QQ\x80", "Q.Q",
                                         std::string("Q\0Q", 3)));

TEST(RetirerBlancsBase64, RetireLesCinqBlancsEtGardeLeReste) {
  EXPECT_EQ(retirer_blancs_base64("a\tb\nc\fd\re f\vg"), "abcdef\vg");
}

}  // namespace
}  // namespace talmor::host
