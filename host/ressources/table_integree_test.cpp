// The generated table against the built front-end it was made from.
#include "host/ressources/table_integree.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace talmor::host {
namespace {

namespace fs = std::filesystem;

// Every regular file under TALMOR_DIST_DIR, at any depth, keyed "/" plus its path relative to that
// folder with forward slashes, which is the form the table's keys take.
std::map<std::string, std::string> fichiers_du_dossier() {
  std::map<std::string, std::string> fichiers;
  const fs::path racine = TALMOR_DIST_DIR;
  for (const auto& entree : fs::recursive_directory_iterator(racine)) {
    if (!entree.is_regular_file()) continue;
    std::ifstream flux(entree.path(), std::ios::binary);
    std::ostringstream octets;
    octets << flux.rdbuf();
    fichiers["/" + fs::relative(entree.path(), racine).generic_string()] = octets.str();
  }
  return fichiers;
}

// A file's hash source is its 32-byte SHA-256 digest, Base64-encoded by EVP_EncodeBlock into 44
// characters plus the NUL it writes, hence 45 bytes, set inside 'sha256-...'.
std::string source_sha256(const std::string& octets) {
  unsigned char condense[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(octets.data()), octets.size(), condense);
  unsigned char base64[45];
  EVP_EncodeBlock(base64, condense, sizeof condense);
  return "'sha256-" + std::string(reinterpret_cast<char*>(base64)) + "'";
}

TEST(TableIntegree, ChaqueFichierDuFrontEndSeDecompresseALIdentique) {
  const auto fichiers = fichiers_du_dossier();
  const RessourcesIntegrees& table = ressources_integrees();
  // Equal counts, every table key present on disk, and the uniqueness tested below together mean
  // both hold the same files.
  ASSERT_EQ(table.fichiers.size(), fichiers.size());
  for (const FichierIntegre& entree : table.fichiers) {
    SCOPED_TRACE(std::string(entree.cle));
    ASSERT_TRUE(fichiers.contains(std::string(entree.cle)));
    EXPECT_EQ(lire_ressource_integree(table, entree.cle), fichiers.at(std::string(entree.cle)));
  }
}

TEST(TableIntegree, LesEmpreintesDesScriptsSeRecalculentDansLOrdreDesCles) {
  std::vector<std::string> attendues;
  std::vector<std::string> cles_scripts;
  // The map yields files in key order, so the expected hashes of the .js files follow that order.
  for (const auto& [cle, octets] : fichiers_du_dossier()) {
    if (!cle.ends_with(".js")) continue;
    cles_scripts.push_back(cle);
    attendues.push_back(source_sha256(octets));
  }
  // The application, the screens it loads on first use, the PDF engine and its fonts.
  const auto commence_par = [&](std::string_view debut) {
    return std::ranges::count_if(cles_scripts, [&](const std::string& cle) { return cle.starts_with(debut); });
  };
  EXPECT_EQ(commence_par("/assets/index-"), 1);
  EXPECT_EQ(commence_par("/assets/pdfmake-"), 1);
  EXPECT_EQ(commence_par("/assets/vfs_fonts-"), 1);
  EXPECT_GT(cles_scripts.size(), 3u);

  std::vector<std::string> lues;
  for (const EmpreinteSource& empreinte : ressources_integrees().empreintes_scripts) {
    EXPECT_EQ(empreinte.sorte, SorteEmpreinte::script);
    // Eight characters of "'sha256-", 44 of Base64 and the closing quote make 53.
    EXPECT_EQ(empreinte.source.size(), 53u);
    lues.emplace_back(empreinte.source);
  }
  EXPECT_EQ(lues, attendues);
}

TEST(TableIntegree, LaPageNAPasDEmpreintePropre) {
  const auto& pages = ressources_integrees().empreintes_pages;
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].cle, "/index.html");
  EXPECT_TRUE(pages[0].empreintes.empty());
}

TEST(TableIntegree, LesClesSontTrieesEtUniques) {
  const auto& fichiers = ressources_integrees().fichiers;
  // Strictly increasing keys are sorted and free of duplicates, which lire_ressource_integree's
  // binary search relies on.
  for (std::size_t i = 1; i < fichiers.size(); ++i) EXPECT_LT(fichiers[i - 1].cle, fichiers[i].cle);
}

TEST(TableIntegree, LaPageNeContientNiScriptNiStyleEnLigne) {
  const std::string page = *lire_ressource_integree(ressources_integrees(), "/index.html");
  // With no inline style and a src attribute on every script tag, the page needs no hash sources
  // of its own, matching the empty entry checked above.
  EXPECT_EQ(page.find("<style"), std::string::npos);
  std::size_t position = 0;
  while ((position = page.find("<script", position)) != std::string::npos) {
    const std::size_t fin = page.find('>', position);
    EXPECT_NE(page.substr(position, fin - position).find(" src="), std::string::npos);
    // Resumes at the tag's '>'. If none remains, fin is npos, the substring runs to the end, and
    // the next search from npos ends the loop.
    position = fin;
  }
}

// Width and height of a PNG, from its header.
std::pair<unsigned, unsigned> dimensions_png(const std::string& png) {
  // Reads four bytes big-endian: 00 00 02 00 gives 512. Offsets 16 and 20 are the width and height
  // fields of a PNG's IHDR chunk.
  const auto entier = [&](std::size_t position) {
    unsigned valeur = 0;
    for (std::size_t i = 0; i < 4; ++i)
      valeur = valeur << 8 | static_cast<unsigned char>(png[position + i]);
    return valeur;
  };
  return {entier(16), entier(20)};
}

TEST(TableIntegree, LesIconesDeLApplication) {
  const RessourcesIntegrees& table = ressources_integrees();
  const auto lire = [&](std::string_view cle) {
    return lire_ressource_integree(table, cle).value_or("");
  };
  EXPECT_EQ(lire("/favicon.svg"), lire("/medias/logos/favicon.svg"));
  for (const auto& [cle, cote] :
       std::map<std::string, unsigned>{{"/favicon-16x16.png", 16},
                                       {"/favicon-32x32.png", 32},
                                       {"/favicon-48x48.png", 48},
                                       {"/apple-touch-icon.png", 180},
                                       {"/icon-192.png", 192},
                                       {"/icon-256.png", 256},
                                       {"/icon-512.png", 512},
                                       {"/medias/logos/logo-terres-vives-512.png", 512}}) {
    SCOPED_TRACE(cle);
    EXPECT_EQ(dimensions_png(lire(cle)), std::make_pair(cote, cote));
  }
  // The ICO holds the three PNG favicons, byte for byte, in its entries' order.
  const std::string ico = lire("/favicon.ico");
  // A 6-byte header plus three 16-byte entries, 54 bytes in all, must be present before any entry
  // is read.
  ASSERT_GE(ico.size(), 6u + 3 * 16);
  EXPECT_EQ(ico.substr(0, 6), std::string("\0\0\1\0\3\0", 6));
  // Reads four bytes little-endian: i runs from 3 down to 0, so the last byte ends up highest, and
  // 10 00 00 00 gives 16.
  const auto entier_le = [&](std::size_t position) {
    unsigned valeur = 0;
    for (std::size_t i = 4; i-- > 0;)
      valeur = valeur << 8 | static_cast<unsigned char>(ico[position + i]);
    return valeur;
  };
  const std::string noms[] = {"/favicon-16x16.png", "/favicon-32x32.png", "/favicon-48x48.png"};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t entree = 6 + 16 * i;
    // Each entry's value at +12 is used as a start offset and the one at +8 as a length, and that
    // slice must equal the PNG favicon of the same rank.
    EXPECT_EQ(ico.substr(entier_le(entree + 12), entier_le(entree + 8)), lire(noms[i])) << noms[i];
  }
}

}  // namespace
}  // namespace talmor::host
