/*
 * Checks the replacing write: the new bytes land whole, and the old mode is kept unless owner-only
 * is asked. A failure leaves the old content in place and no temporary file behind. Each
 * unique-file call gets a fresh name.
 */
#include "host/platform/ecriture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

#include "host/platform/environnement_essai.h"

namespace talmor::host {
namespace {

class Ecriture : public testing::Test {
 protected:
  // Sorted names in docs, so a temporary file left beside the target shows up as an extra entry.
  std::vector<std::string> noms_dans_racine() const {
    std::vector<std::string> noms;
    for (const auto& entree : std::filesystem::directory_iterator(env_.racine() / "docs")) {
      noms.push_back(entree.path().filename().string());
    }
    std::sort(noms.begin(), noms.end());
    return noms;
  }
  void SetUp() override { std::filesystem::create_directory(env_.racine() / "docs"); }
  EnvironnementEssai env_;
};

TEST_F(Ecriture, RemplaceLeFichierSansLaisserDeProvisoire) {
  const auto cible = env_.racine() / "docs" / "a.csv";
  ecrire_fichier(cible, "ancien contenu plus long");
  chmod(cible.c_str(), 0640);
  // Three bytes with a NUL in the middle: the content must be written by its length, not as a C
  // string.
  ASSERT_TRUE(ecrire_fichier_remplacant(cible, std::string("n\0f", 3)).ok());
  EXPECT_EQ(lire_fichier(cible), std::string("n\0f", 3));
  EXPECT_EQ(noms_dans_racine(), std::vector<std::string>{"a.csv"});
  struct stat infos {};
  stat(cible.c_str(), &infos);
  // The replacement keeps the 0640 mode the old file had.
  EXPECT_EQ(infos.st_mode & 0777, 0640u);
}

TEST_F(Ecriture, UnFichierSecretEstAuProprietaireSeulMemeSiLAncienEtaitLisible) {
  const auto cible = env_.racine() / "docs" / "etat.json";
  ecrire_fichier(cible, "{}");
  chmod(cible.c_str(), 0644);
  // Owner-only forces 0600 even though the old file was readable by all.
  ASSERT_TRUE(ecrire_fichier_remplacant(cible, "{\"jeton\":1}", DroitsFichier::proprietaire_seul).ok());
  struct stat infos {};
  stat(cible.c_str(), &infos);
  EXPECT_EQ(infos.st_mode & 0777, 0600u);
  EXPECT_EQ(noms_dans_racine(), std::vector<std::string>{"etat.json"});
}

TEST_F(Ecriture, UnEchecLaisseLAncienFichierIntact) {
  // A folder in the way: the rename fails and the new bytes go nowhere.
  const auto cible = env_.racine() / "docs" / "rapport.pdf";
  // A directory at the target's path makes the rename fail with "Is a directory".
  std::filesystem::create_directory(cible);
  ecrire_fichier(cible / "dedans", "garde");
  auto ecriture = ecrire_fichier_remplacant(cible, "nouveau");
  ASSERT_FALSE(ecriture.ok());
  EXPECT_EQ(ecriture.erreur(), "Is a directory (code 21)");
  EXPECT_EQ(lire_fichier(cible / "dedans"), "garde");
  // The temporary file made for the write is gone after the failure.
  EXPECT_EQ(noms_dans_racine(), std::vector<std::string>{"rapport.pdf"});
}

TEST_F(Ecriture, FichierUniqueDonneUnNouveauNomAChaqueAppel) {
  const auto dossier = env_.racine() / "docs";
  auto premier = creer_fichier_unique(dossier, ".dl-");
  auto second = creer_fichier_unique(dossier, ".dl-");
  ASSERT_TRUE(premier.ok() && second.ok());
  EXPECT_NE(premier.valeur(), second.valeur());
  EXPECT_TRUE(premier.valeur().filename().string().starts_with(".dl-"));
  // The file is created empty. A missing folder makes the call fail rather than creating the
  // folder.
  EXPECT_EQ(std::filesystem::file_size(premier.valeur()), 0u);
  EXPECT_FALSE(creer_fichier_unique(dossier / "absent", ".dl-").ok());
}

}  // namespace
}  // namespace talmor::host
