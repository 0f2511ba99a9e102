/*
 * Checks PATH lookup, argument passing without a shell, the run deadline, failures to start, the
 * default opener and FichierFige. Each test gets a fresh EnvironnementEssai through the fixture's
 * env_.
 */
#include "host/platform/processus.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "host/essais/environnement_essai.h"

namespace talmor::host {
namespace {

using namespace std::chrono_literals;

class Processus : public testing::Test {
 protected:
  EnvironnementEssai env_;
};

TEST_F(Processus, TrouveLePremierExecutableDuPath) {
  env_.simuler("outil");
  auto trouve = trouver_programme("outil");
  ASSERT_TRUE(trouve.ok()) << trouve.erreur();
  EXPECT_EQ(trouve.valeur(), env_.programmes() / "outil");
}

// The file written here is not given execute permission, so trouver_programme must skip it. The
// expected text is the ENOENT it returns.
TEST_F(Processus, IgnoreUnFichierNonExecutableEtSignaleLAbsence) {
  ecrire_fichier(env_.programmes() / "inerte", "#!/bin/sh\n");
  env_.isoler_path();
  auto trouve = trouver_programme("inerte");
  ASSERT_FALSE(trouve.ok());
  EXPECT_EQ(trouve.erreur(), "No such file or directory (code 2)");
}

// The arguments include an empty one, spaces, a command substitution, shell operators, quotes and
// a glob. Each must arrive unchanged, and no "pirate" file may appear, which only a shell running
// the substitution would create.
TEST_F(Processus, PasseChaqueArgumentTelQuelSansInterpreteur) {
  env_.simuler("outil", {.sortie = "dit\n", .erreurs = "plainte", .code = 3});
  const std::vector<std::string> arguments{"", "a b", "$(touch pirate)", "x;y|z&", "\n%{code}",
                                           "'\"", "*"};
  auto fin = executer_programme("outil", arguments, {});
  ASSERT_TRUE(fin.ok()) << fin.erreur();
  EXPECT_EQ(fin.valeur().code, 3);
  EXPECT_EQ(fin.valeur().sortie, "dit\n");
  EXPECT_EQ(fin.valeur().erreurs, "plainte");
  EXPECT_EQ(env_.arguments_recus("outil"), arguments);
  EXPECT_FALSE(std::filesystem::exists(env_.programmes() / "pirate"));
}

// 300 ms is far below the 30 s sleep. Output written before the kill is kept, the code is -1, and
// the 10 s bound shows the child was not waited out.
TEST_F(Processus, ArreteUnProgrammeQuiDepasseSaLimite) {
  const auto debut = std::chrono::steady_clock::now();
  auto fin = executer_programme("sh", {"-c", "echo debut; sleep 30"}, {.limite = 300ms});
  ASSERT_TRUE(fin.ok()) << fin.erreur();
  EXPECT_EQ(fin.valeur().code, -1);
  EXPECT_EQ(fin.valeur().sortie, "debut\n");
  EXPECT_LT(std::chrono::steady_clock::now() - debut, 10s);
}

// Each entry point, the opener included, fails at start when its program cannot be found.
TEST_F(Processus, ProgrammeAbsentEstUneErreurAuLancement) {
  env_.isoler_path();
  EXPECT_FALSE(executer_programme("absent", {}, {}).ok());
  EXPECT_FALSE(demarrer_programme("absent", {}).ok());
  EXPECT_FALSE(ouvrir_par_defaut("/tmp").ok());
}

TEST_F(Processus, OuvrirParDefautDonneLaCibleEnUnSeulArgument) {
  env_.simuler("xdg-open");
  // The spaces and the ampersand must stay inside a single argument.
  ASSERT_TRUE(ouvrir_par_defaut("/un dossier/fiche & co.pdf").ok());
  EXPECT_EQ(env_.arguments_recus("xdg-open", 5s),
            std::vector<std::string>{"/un dossier/fiche & co.pdf"});
}

// After the path is removed and rewritten, lire still returns the bytes of /bin/true and demarrer
// still starts, because both use the held descriptor.
TEST_F(Processus, FichierFigeLitEtDemarreLeFichierOuvertMemeRemplace) {
  // A copy of a real program, then its path taken over by another file.
  const auto chemin = env_.racine() / "programme";
  std::filesystem::copy_file("/bin/true", chemin);
  auto fichier = FichierFige::ouvrir(chemin);
  ASSERT_TRUE(fichier.ok()) << fichier.erreur();
  EXPECT_EQ(fichier.valeur().lire().valeur(), lire_fichier("/bin/true"));

  struct stat infos {};
  ASSERT_EQ(stat(chemin.c_str(), &infos), 0);
  EXPECT_EQ(infos.st_mode & 0777, 0500u) << "plus personne ne peut l'écrire";

  std::filesystem::remove(chemin);
  ecrire_fichier(chemin, "autre chose");
  EXPECT_EQ(fichier.valeur().lire().valeur(), lire_fichier("/bin/true"));
  EXPECT_TRUE(fichier.valeur().demarrer().ok());
}

// Respectively: open fails on the missing file, the folder fails the regular-file check, and the
// link fails O_NOFOLLOW.
TEST_F(Processus, FichierFigeRefuseCeQuiNEstPasUnFichierOrdinaire) {
  EXPECT_FALSE(FichierFige::ouvrir(env_.racine() / "absent").ok());
  EXPECT_FALSE(FichierFige::ouvrir(env_.racine()).ok());
  std::filesystem::create_symlink("/bin/true", env_.racine() / "lien");
  EXPECT_FALSE(FichierFige::ouvrir(env_.racine() / "lien").ok());
}

TEST_F(Processus, FichierFigeNonExecutableDonneLErreurDuSysteme) {
  const auto chemin = env_.racine() / "setup.exe";
  // These bytes are not a format the system can run, so posix_spawn reports ENOEXEC, code 8.
  ecrire_fichier(chemin, "MZ" + std::string(2000, 'x'));
  auto fichier = FichierFige::ouvrir(chemin);
  ASSERT_TRUE(fichier.ok());
  auto lancement = fichier.valeur().demarrer();
  ASSERT_FALSE(lancement.ok());
  EXPECT_EQ(lancement.erreur(), "Exec format error (code 8)");
}

}  // namespace
}  // namespace talmor::host
