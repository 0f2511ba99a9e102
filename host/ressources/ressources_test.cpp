/*
 * Tests key normalisation and MIME typing through parameter tables, then lire_ressource_integree
 * on small TableEssai tables. It covers exact-key matching, streams that fail to decode, and a
 * file large enough to outgrow the decoder's starting buffer.
 */
#include "host/ressources/ressources.h"

#include <gtest/gtest.h>

#include "host/essais/table_essai.h"

namespace talmor::host {
namespace {

struct CasCle {
  std::string chemin;
  std::string cle;
};

class CleRessource : public testing::TestWithParam<CasCle> {};

TEST_P(CleRessource, NormaliseLesSeparateurs) {
  EXPECT_EQ(cle_ressource(GetParam().chemin), GetParam().cle);
}

// ".." stays as a component, and a path made only of empty and "." components maps to "/".
INSTANTIATE_TEST_SUITE_P(Chemins, CleRessource,
                         testing::Values(CasCle{"index.html", "/index.html"},
                                         CasCle{"/index.html", "/index.html"},
                                         CasCle{"/icones//accueil.svg", "/icones/accueil.svg"},
                                         CasCle{"icones\\accueil.svg", "/icones/accueil.svg"},
                                         CasCle{"./icones/./accueil.svg", "/icones/accueil.svg"},
                                         CasCle{"/a/../index.html", "/a/../index.html"},
                                         CasCle{"", "/"}, CasCle{"//\\.", "/"}));

struct CasMime {
  std::string octets;
  std::string nom;
  std::string type;
};

class TypeMime : public testing::TestWithParam<CasMime> {};

TEST_P(TypeMime, SuitLeNomPuisLaSignature) {
  EXPECT_EQ(type_mime_ressource(GetParam().octets, GetParam().nom), GetParam().type);
}

const std::string png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
const std::string ico("\0\0\1\0\3\0\x10\x10", 8);
const std::string page = "<!doctype html>\n<html lang=\"fr\"></html>";

// "<htmlx>" fails the sniff because 'x' follows the tag, and with no extension it ends as
// application/octet-stream. "bonjour" in image.webp reaches the last fallback, text/html.
INSTANTIATE_TEST_SUITE_P(
    Types, TypeMime,
    testing::Values(
        // The extension alone decides, whatever the content.
        CasMime{png, "style.CSS", "text/css"}, CasMime{"", "a.less", "text/css"},
        CasMime{"", "a.sass", "text/css"}, CasMime{"", "a.styl", "text/css"},
        CasMime{"", "export.csv", "text/csv"}, CasMime{png, "page.html", "text/html"},
        CasMime{page, "assets/index-x.js", "text/javascript"},
        CasMime{"", "module.mjs", "text/javascript"},
        CasMime{page, "TALMOR_GATE_PASS.json", "application/json"},
        CasMime{"", "a.jsonld", "application/ld+json"},
        CasMime{page, "icones/inconnue.svg", "image/svg+xml"},
        CasMime{png, "notes.txt", "text/plain"},
        // Otherwise the signature, then the fallbacks.
        CasMime{png, "icon-512.png", "image/png"}, CasMime{png, "sans-extension", "image/png"},
        CasMime{ico, "favicon.ico", "image/vnd.microsoft.icon"},
        CasMime{"\xFF\xD8\xFF\xE0", "photo.jpg", "image/jpeg"},
        CasMime{page, "rejoindre-equipe", "text/html"},
        CasMime{"\xEF\xBB\xBF  <HTML>", "x.bin", "text/html"},
        CasMime{"bonjour", "favicon.ico", "image/vnd.microsoft.icon"},
        CasMime{"bonjour", "film.mp4", "video/mp4"}, CasMime{"bonjour", "a.rtf", "application/rtf"},
        CasMime{"bonjour", "a.bin", "application/octet-stream"},
        CasMime{"bonjour", "sans-extension", "application/octet-stream"},
        CasMime{"bonjour", "image.webp", "text/html"},
        CasMime{"<htmlx>", "rejoindre-equipe", "application/octet-stream"}));

TEST(LireRessourceIntegree, DecompresseLaCleExacte) {
  // /vide.txt checks that an empty file comes back as an empty string, not as absent.
  TableEssai essai(
      TableEssai::Fichiers{{"/index.html", page}, {"/vide.txt", ""}, {"/icon-512.png", png}});
  const auto table = essai.table();
  EXPECT_EQ(lire_ressource_integree(table, "/index.html"), page);
  EXPECT_EQ(lire_ressource_integree(table, "/vide.txt"), "");
  EXPECT_EQ(lire_ressource_integree(table, "/icon-512.png"), png);
  // Lookup is exact: letter case, the leading slash and the whole extension all count.
  EXPECT_EQ(lire_ressource_integree(table, "/Index.html"), std::nullopt);
  EXPECT_EQ(lire_ressource_integree(table, "index.html"), std::nullopt);
  EXPECT_EQ(lire_ressource_integree(table, "/index.htm"), std::nullopt);
}

TEST(LireRessourceIntegree, UnFluxIllisibleCompteCommeAbsent) {
  // Three failures: a stream cut in half, bytes that are not brotli, and a whole stream followed
  // by extra bytes, which decodes but is refused because input is left over.
  const std::string flux = compresser_brotli(page);
  TableEssai essai(TableEssai::Fichiers{});
  essai.avec_flux_brut("/coupe.html", flux.substr(0, flux.size() / 2))
      .avec_flux_brut("/bruit.html", "pas du brotli")
      .avec_flux_brut("/suivi.html", flux + "reste");
  const auto table = essai.table();
  EXPECT_EQ(lire_ressource_integree(table, "/coupe.html"), std::nullopt);
  EXPECT_EQ(lire_ressource_integree(table, "/bruit.html"), std::nullopt);
  EXPECT_EQ(lire_ressource_integree(table, "/suivi.html"), std::nullopt);
}

TEST(LireRessourceIntegree, UnGrosFichierDepasseLaCapaciteInitiale) {
  std::string gros(300000, 'a');
  // Every seventh byte takes a letter from its position. The 300000 bytes compress to far less,
  // and the output buffer starts at the compressed size, so the doubling in decompresser must run.
  for (std::size_t i = 0; i < gros.size(); i += 7) gros[i] = static_cast<char>('a' + i % 26);
  TableEssai essai(TableEssai::Fichiers{{"/gros.js", gros}});
  EXPECT_EQ(lire_ressource_integree(essai.table(), "/gros.js"), gros);
}

}  // namespace
}  // namespace talmor::host
