/*
 * Tests the UTF-8 repair with a table, checking for each case that est_utf8_valide holds exactly
 * when remplacer_utf8_invalide leaves the bytes unchanged. Direct cases then pin down sequence
 * length, percent decoding, hexadecimal output, constant-time comparison, ASCII lower case and
 * trimming.
 */
#include "commun/texte.h"

#include <gtest/gtest.h>

namespace talmor::commun {
namespace {

// The UTF-8 bytes of U+FFFD, inserted once for each maximal invalid part.
const std::string remplacement = "\xEF\xBF\xBD";

struct CasUtf8 {
  std::string octets;
  std::string texte;
};

class RemplacerUtf8 : public testing::TestWithParam<CasUtf8> {};

TEST_P(RemplacerUtf8, UnCaractereDeRemplacementParPartieInvalideMaximale) {
  EXPECT_EQ(remplacer_utf8_invalide(GetParam().octets), GetParam().texte);
  // Valid text passes unchanged and any invalid part adds a replacement, so equality of input and
  // output tracks validity.
  EXPECT_EQ(est_utf8_valide(GetParam().octets), GetParam().octets == GetParam().texte);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, RemplacerUtf8,
    testing::Values(CasUtf8{"champ \xC3\xA9t\xC3\xA9", "champ \xC3\xA9t\xC3\xA9"},
                    CasUtf8{"\xF0\x9F\x8C\xB1", "\xF0\x9F\x8C\xB1"},
                    CasUtf8{"a\xFF" "b", "a" + remplacement + "b"},
                    // A truncated three-byte sequence is one maximal invalid part.
                    CasUtf8{"a\xE2\x82" "b", "a" + remplacement + "b"},
                    CasUtf8{"a\xE2\x82", "a" + remplacement},
                    // Surrogates and overlong forms start no sequence at all.
                    CasUtf8{"\xED\xA0\x80", remplacement + remplacement + remplacement},
                    CasUtf8{"\xC0\xAF", remplacement + remplacement},
                    CasUtf8{"\xF4\x90\x80\x80", remplacement + remplacement + remplacement + remplacement}));

TEST(LongueurSequenceUtf8, ZeroHorsDUneSequenceBienFormee) {
  EXPECT_EQ(longueur_sequence_utf8("a", 0), 1u);
  EXPECT_EQ(longueur_sequence_utf8("\xC3\xA9", 0), 2u);
  EXPECT_EQ(longueur_sequence_utf8("\xE2\x82\xAC", 0), 3u);
  // A truncated sequence gives 0, not its invalid length.
  EXPECT_EQ(longueur_sequence_utf8("\xE2\x82", 0), 0u);
  EXPECT_EQ(longueur_sequence_utf8("\x80", 0), 0u);
}

TEST(DecoderPourcent, DeuxChiffresHexadecimauxFontUnOctet) {
  EXPECT_EQ(decoder_pourcent("/icones/a%63cueil.svg"), "/icones/accueil.svg");
  EXPECT_EQ(decoder_pourcent("%2F%2f"), "//");
  EXPECT_EQ(decoder_pourcent("100%"), "100%");
  // Non-hexadecimal digits and a lone trailing digit keep the "%".
  EXPECT_EQ(decoder_pourcent("%zz%4"), "%zz%4");
  EXPECT_EQ(decoder_pourcent("%C3%A9"), "\xC3\xA9");
  EXPECT_EQ(decoder_pourcent("%00"), std::string(1, '\0'));
}

TEST(Hexadecimal, DeuxChiffresMinusculesParOctet) {
  EXPECT_EQ(hexadecimal(std::string("\x00\x0f\xab\xff", 4)), "000fabff");
  EXPECT_EQ(hexadecimal(""), "");
}

TEST(EgalTempsConstant, MemesOctetsEtMemeLongueur) {
  EXPECT_TRUE(egal_temps_constant("abc", "abc"));
  EXPECT_TRUE(egal_temps_constant("", ""));
  EXPECT_FALSE(egal_temps_constant("abc", "abd"));
  EXPECT_FALSE(egal_temps_constant("abc", "abcd"));
  // The prefix is equal, but a trailing NUL makes the lengths differ.
  EXPECT_FALSE(egal_temps_constant(std::string("a\0", 2), "a"));
}

TEST(MinusculesAscii, SeulesLesMajusculesAsciiChangent) {
  EXPECT_EQ(minuscules_ascii("Content-TYPE: A-Z@[`{"), "content-type: a-z@[`{");
  // Only the ASCII letters change; the multi-byte letters keep their bytes.
  EXPECT_EQ(minuscules_ascii("ÉTÉ.EXE"), "\xc3\x89t\xc3\x89.exe");  // UTF-8 bytes untouched
  EXPECT_EQ(minuscules_ascii(""), "");
}

TEST(RognerBlancs, RetireLesBlancsAsciiAuxDeuxBouts) {
  EXPECT_EQ(rogner_blancs(" \t\v x y \r\n"), "x y");
  EXPECT_EQ(rogner_blancs(" \f "), "");
}

}  // namespace
}  // namespace talmor::commun
