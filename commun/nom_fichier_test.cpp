/*
 * Runs nettoyer_nom_fichier over two parameterised tables, one with a folder default and one with
 * a file default, so each expectation shows both the cleaned name and when the default takes over.
 * It then checks filtrer_caracteres_nom for every code point below 0x300 against its own list of
 * kept characters, and for one code point beyond U+FFFF.
 */
#include "commun/nom_fichier.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace talmor::commun {
namespace {

struct CasNom {
  std::string texte;
  std::string attendu;
};

// Lets gtest name a failing case; PrintToString escapes the control and non-ASCII bytes of the
// input.
void PrintTo(const CasNom& cas, std::ostream* sortie) {
  *sortie << testing::PrintToString(cas.texte) << " -> " << cas.attendu;
}

class NettoyerNomDossier : public testing::TestWithParam<CasNom> {};

TEST_P(NettoyerNomDossier, DonneLeNomAttendu) {
  EXPECT_EQ(nettoyer_nom_fichier(GetParam().texte, "TALMOR"), GetParam().attendu);
}

// "../../etc" still holds ".." once its separators become "_", so it falls back to the default; in
// ". x ." the outer dots go but the spaces between them stay.
INSTANTIATE_TEST_SUITE_P(
    Cas, NettoyerNomDossier,
    testing::Values(CasNom{"", "TALMOR"}, CasNom{"...", "TALMOR"}, CasNom{"   ", "TALMOR"},
                    CasNom{"..", "TALMOR"}, CasNom{"Mon dossier", "Mon dossier"},
                    CasNom{"a/b", "a_b"}, CasNom{"a\\b", "a_b"}, CasNom{"C:", "C_"},
                    CasNom{"../../etc", "TALMOR"}, CasNom{"a\tb", "a_b"},
                    CasNom{". x .", " x "}, CasNom{" . x . ", " x "},
                    CasNom{"TALMOR Terres Vives Pro", "TALMOR Terres Vives Pro"}));

class NettoyerNomFichier : public testing::TestWithParam<CasNom> {};

TEST_P(NettoyerNomFichier, DonneLeNomAttendu) {
  EXPECT_EQ(nettoyer_nom_fichier(GetParam().texte, "document-talmor.pdf"), GetParam().attendu);
}

// "rapport..pdf" holds ".." inside the name, so it too gives the default, while a single leading
// or trailing dot is only dropped.
INSTANTIATE_TEST_SUITE_P(
    Cas, NettoyerNomFichier,
    testing::Values(CasNom{"rapport..pdf", "document-talmor.pdf"}, CasNom{".cache", "cache"},
                    CasNom{"fiche.pdf.", "fiche.pdf"},
                    // One "_" per character, whatever its length in UTF-8.
                    CasNom{"R\xC3\xA9" "colte 2026.csv", "R_colte 2026.csv"},
                    CasNom{"\xF0\x9F\x8C\xBE.pdf", "_.pdf"},
                    CasNom{"  x.pdf  ", "x.pdf"}, CasNom{"a_b-c.d", "a_b-c.d"},
                    // A stray byte that starts no UTF-8 sequence is one character.
                    CasNom{"a\xFF\xC3" "b", "a__b"},
                    CasNom{std::string("a\0b", 3), "a_b"}));

TEST(FiltrerCaracteresNom, GardeSeulementLesCaracteresSurs) {
  const std::u32string gardes =
      U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 _-.";
  // A kept code point casts to its own ASCII byte; the unary plus prints the value as a number.
  for (char32_t c = 0; c < 0x300; ++c) {
    const bool garde = gardes.find(c) != std::u32string::npos;
    EXPECT_EQ(filtrer_caracteres_nom(c), garde ? static_cast<char>(c) : '_') << "U+" << +c;
  }
  EXPECT_EQ(filtrer_caracteres_nom(U'\U0001F33E'), '_');
}

}  // namespace
}  // namespace talmor::commun
