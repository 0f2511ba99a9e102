/*
 * Checks which coding encodage_accepte picks when casing, spacing, zero weights and the "*"
 * wildcard vary. Also checks that each coding shrinks a repetitive JSON-like text well and
 * decompresses back to it, empty input included.
 */
#include "lan/http/compression.h"

#include <gtest/gtest.h>

#include "lan/essais/decompression.h"

namespace talmor::lan {
namespace {

// One Accept-Encoding value and the coding it must yield.
struct CasEncodage {
  const char* valeur;
  Encodage attendu;
};

class EncodageAccepteTest : public testing::TestWithParam<CasEncodage> {};
TEST_P(EncodageAccepteTest, Choisit) {
  EXPECT_EQ(encodage_accepte(GetParam().valeur), GetParam().attendu) << GetParam().valeur;
}
// A row's value is printed on failure, so it names the failing case.
INSTANTIATE_TEST_SUITE_P(
    Cas, EncodageAccepteTest,
    testing::Values(CasEncodage{"", Encodage::aucun},
                    CasEncodage{"identity", Encodage::aucun},
                    CasEncodage{"deflate", Encodage::aucun},
                    // Browsers on plain http offer no brotli: gzip it is.
                    CasEncodage{"gzip, deflate", Encodage::gzip},
                    CasEncodage{"gzip, deflate, br, zstd", Encodage::brotli},
                    CasEncodage{" BR ;q=0.5 , GZIP", Encodage::brotli},
                    CasEncodage{"br;q=0, gzip", Encodage::gzip},
                    CasEncodage{"br;q=0.000, gzip;q=0", Encodage::aucun},
                    CasEncodage{"br;q=0.1", Encodage::brotli},
                    CasEncodage{"*", Encodage::brotli},
                    CasEncodage{"br;q=0, *", Encodage::gzip},
                    CasEncodage{"*;q=0", Encodage::aucun},
                    CasEncodage{"gzip;q=0, *", Encodage::brotli},
                    CasEncodage{"x-gzipped", Encodage::aucun}));

TEST(Compression, SeRelitALIdentique) {
  std::string texte;
  // 5000 near-identical records with a non-ASCII character make a large, very repetitive input
  // where both codings should gain far more than fivefold.
  for (int i = 0; i < 5000; ++i) texte += "{\"id\":\"p" + std::to_string(i) + "\",\"nom\":\"Parcelle é\"},";
  for (const Encodage encodage : {Encodage::brotli, Encodage::gzip}) {
    const std::string compresse = compresser(texte, encodage);
    // Each coding must bring the text below a fifth of its size.
    EXPECT_LT(compresse.size(), texte.size() / 5) << nom_encodage(encodage);
    EXPECT_EQ(essai::decompresser(compresse, encodage), texte) << nom_encodage(encodage);
  }
  // Empty input must still make a valid stream that decodes to nothing.
  EXPECT_EQ(essai::decompresser(compresser("", Encodage::gzip), Encodage::gzip), "");
  EXPECT_EQ(essai::decompresser(compresser("", Encodage::brotli), Encodage::brotli), "");
  EXPECT_EQ(compresser(texte, Encodage::aucun), texte);
  EXPECT_EQ(nom_encodage(Encodage::aucun), "");
}

}  // namespace
}  // namespace talmor::lan
