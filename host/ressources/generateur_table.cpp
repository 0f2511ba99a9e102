// Build-time tool: compresses every file of the built front-end on its own
// (one brotli stream, 22-bit window) and writes the C++ source of the table,
// with the hash source of each script in ascending key order.
//
//   generateur_table <front-end folder> <output .cpp>

#include <brotli/encode.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Fichier {
  std::string cle;
  std::string octets;
};

std::string lire(const fs::path& chemin) {
  std::ifstream flux(chemin, std::ios::binary);
  std::ostringstream contenu;
  contenu << flux.rdbuf();
  if (!flux) throw std::runtime_error("lecture impossible : " + chemin.string());
  return contenu.str();
}

std::string compresser(const std::string& octets) {
  std::string sortie(BrotliEncoderMaxCompressedSize(octets.size()) + 1024, '\0');
  std::size_t taille = sortie.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, 22, BROTLI_MODE_GENERIC, octets.size(),
                             reinterpret_cast<const std::uint8_t*>(octets.data()), &taille,
                             reinterpret_cast<std::uint8_t*>(sortie.data()))) {
    throw std::runtime_error("compression brotli impossible");
  }
  sortie.resize(taille);
  return sortie;
}

std::string source_empreinte(const std::string& octets) {
  unsigned char condense[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(octets.data()), octets.size(), condense);
  unsigned char base64[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
  EVP_EncodeBlock(base64, condense, SHA256_DIGEST_LENGTH);
  return "'sha256-" + std::string(reinterpret_cast<char*>(base64)) + "'";
}

void ecrire_litteral(std::ostream& sortie, const std::string& octets) {
  static const char chiffres[] = "0123456789abcdef";
  sortie << "\"";
  for (std::size_t i = 0; i < octets.size(); ++i) {
    if (i > 0 && i % 64 == 0) sortie << "\"\n    \"";
    const auto octet = static_cast<std::uint8_t>(octets[i]);
    sortie << "\\x" << chiffres[octet >> 4] << chiffres[octet & 15];
  }
  sortie << "\"";
}

// Keys and hash sources are plain ASCII paths; quotes and backslashes are
// still escaped so that any name makes a valid literal.
std::string litteral_texte(const std::string& texte) {
  std::string resultat = "\"";
  for (char c : texte) {
    if (c == '"' || c == '\\') resultat += '\\';
    resultat += c;
  }
  return resultat + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage : generateur_table <dossier du front-end> <fichier .cpp>\n";
    return 2;
  }
  try {
    const fs::path racine = argv[1];
    std::vector<Fichier> fichiers;
    for (const auto& entree : fs::recursive_directory_iterator(racine)) {
      if (!entree.is_regular_file()) continue;
      fichiers.push_back(
          {"/" + fs::relative(entree.path(), racine).generic_string(), lire(entree.path())});
    }
    std::sort(fichiers.begin(), fichiers.end(),
              [](const Fichier& a, const Fichier& b) { return a.cle < b.cle; });

    std::ostringstream sortie;
    sortie << "// Generated from the built front-end when the program is built; do not edit.\n"
              "#include \"host/ressources/table_integree.h\"\n\n#include <array>\n\n"
              "namespace talmor::host {\n\nnamespace {\n\n";
    std::vector<std::string> scripts, pages;
    for (std::size_t i = 0; i < fichiers.size(); ++i) {
      sortie << "constexpr char flux_" << i << "[] =\n    ";
      ecrire_litteral(sortie, compresser(fichiers[i].octets));
      sortie << ";\n";
      if (fichiers[i].cle.ends_with(".js")) scripts.push_back(source_empreinte(fichiers[i].octets));
      if (fichiers[i].cle.ends_with(".html")) pages.push_back(fichiers[i].cle);
    }
    sortie << "\nconstexpr std::array<FichierIntegre, " << fichiers.size() << "> fichiers{{\n";
    for (std::size_t i = 0; i < fichiers.size(); ++i) {
      sortie << "    {" << litteral_texte(fichiers[i].cle) << ", {flux_" << i << ", sizeof flux_"
             << i << " - 1}},\n";
    }
    sortie << "}};\n\nconstexpr std::array<EmpreinteSource, " << scripts.size()
           << "> empreintes_scripts{{\n";
    for (const std::string& source : scripts) {
      sortie << "    {SorteEmpreinte::script, " << litteral_texte(source) << "},\n";
    }
    // The built page has no inline script or style: each document's own list is empty.
    sortie << "}};\n\nconstexpr std::array<EmpreintesPage, " << pages.size()
           << "> empreintes_pages{{\n";
    for (const std::string& page : pages) sortie << "    {" << litteral_texte(page) << ", {}},\n";
    sortie << "}};\n\n}  // namespace\n\n"
              "const RessourcesIntegrees& ressources_integrees() {\n"
              "  static constexpr RessourcesIntegrees table{fichiers, empreintes_scripts, "
              "empreintes_pages};\n"
              "  return table;\n}\n\n}  // namespace talmor::host\n";

    const fs::path cible = argv[2];
    const fs::path provisoire = cible.string() + ".tmp";
    std::ofstream(provisoire, std::ios::binary) << sortie.str();
    fs::rename(provisoire, cible);
  } catch (const std::exception& e) {
    std::cerr << "generateur_table : " << e.what() << "\n";
    return 1;
  }
  return 0;
}
