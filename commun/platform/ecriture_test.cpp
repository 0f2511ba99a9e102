/*
 * Checks the replacing write and unique-file creation in a scratch folder. Contents and earlier
 * rights carry over, and owner-only mode overrides earlier readable rights. A rename that fails
 * leaves the earlier entry untouched, and no temporary file is left beside the target in any case.
 */
#include "commun/platform/ecriture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "commun/essais/dossier_essai.h"

namespace talmor::commun {
namespace {

std::string lire_fichier(const std::filesystem::path& chemin) {
  std::ifstream flux(chemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(flux), std::istreambuf_iterator<char>()};
}

void ecrire_fichier(const std::filesystem::path& chemin, const std::string& contenu) {
  std::ofstream(chemin, std::ios::binary | std::ios::trunc) << contenu;
}

class Ecriture : public testing::Test {
 protected:
  // Sorted because directory_iterator gives no set order; a leftover temporary file would show up
  // in this list.
  std::vector<std::string> noms_dans_docs() const {
    std::vector<std::string> noms;
    for (const auto& entree : std::filesystem::directory_iterator(docs_)) {
      noms.push_back(entree.path().filename().string());
    }
    std::sort(noms.begin(), noms.end());
    return noms;
  }
  void SetUp() override { std::filesystem::create_directories(docs_); }
  // Declared before docs_, which is built from it, because members are initialised in declaration
  // order.
  const essai::DossierEssai dossier_{"talmor-ecriture"};
  const std::filesystem::path docs_ = dossier_ / "docs";
};

TEST_F(Ecriture, RemplaceLeFichierSansLaisserDeProvisoire) {
  const auto cible = docs_ / "a.csv";
  // The earlier contents are longer and the new ones hold a NUL, so the test sees truncation and a
  // write of the full length.
  ecrire_fichier(cible, "ancien contenu plus long");
  chmod(cible.c_str(), 0640);
  ASSERT_TRUE(ecrire_fichier_remplacant(cible, std::string("n\0f", 3)).ok());
  EXPECT_EQ(lire_fichier(cible), std::string("n\0f", 3));
  EXPECT_EQ(noms_dans_docs(), std::vector<std::string>{"a.csv"});
  struct stat infos {};
  stat(cible.c_str(), &infos);
  EXPECT_EQ(infos.st_mode & 0777, 0640u);
}

TEST_F(Ecriture, UnFichierSecretEstAuProprietaireSeulMemeSiLAncienEtaitLisible) {
  const auto cible = docs_ / "etat.json";
  ecrire_fichier(cible, "{}");
  chmod(cible.c_str(), 0644);
  ASSERT_TRUE(ecrire_fichier_remplacant(cible, "{\"jeton\":1}", DroitsFichier::proprietaire_seul).ok());
  struct stat infos {};
  stat(cible.c_str(), &infos);
  EXPECT_EQ(infos.st_mode & 0777, 0600u);
  EXPECT_EQ(noms_dans_docs(), std::vector<std::string>{"etat.json"});
}

TEST_F(Ecriture, UnEchecLaisseLAncienFichierIntact) {
  // A folder in the way: the rename fails and the new bytes go nowhere.
  const auto cible = docs_ / "rapport.pdf";
  // A folder at the target's path makes the final rename fail; its message comes from
  // texte_erreur_systeme.
  std::filesystem::create_directory(cible);
  ecrire_fichier(cible / "dedans", "garde");
  auto ecriture = ecrire_fichier_remplacant(cible, "nouveau");
  ASSERT_FALSE(ecriture.ok());
  EXPECT_EQ(ecriture.erreur(), "Is a directory (code 21)");
  EXPECT_EQ(lire_fichier(cible / "dedans"), "garde");
  EXPECT_EQ(noms_dans_docs(), std::vector<std::string>{"rapport.pdf"});
}

TEST_F(Ecriture, FichierUniqueDonneUnNouveauNomAChaqueAppel) {
  const auto dossier = docs_;
  auto premier = creer_fichier_unique(dossier, ".dl-");
  auto second = creer_fichier_unique(dossier, ".dl-");
  ASSERT_TRUE(premier.ok() && second.ok());
  EXPECT_NE(premier.valeur(), second.valeur());
  EXPECT_TRUE(premier.valeur().filename().string().starts_with(".dl-"));
  EXPECT_EQ(std::filesystem::file_size(premier.valeur()), 0u);
  // A missing folder fails the exclusive open with an error other than EEXIST, so the retry loop
  // stops with an error.
  EXPECT_FALSE(creer_fichier_unique(dossier / "absent", ".dl-").ok());
}

}  // namespace
}  // namespace talmor::commun
