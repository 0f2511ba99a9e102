/*
 * Runs the saving function inside EnvironnementEssai, which provides profile, local data,
 * temporary and program folders plus a simulated xdg-open that records its arguments. The tests
 * cover where files land, how names are cleaned, the base-folder fallbacks and a failure at each
 * step.
 */
#include "host/fichiers/enregistrement.h"

#include <gtest/gtest.h>

#include "host/essais/environnement_essai.h"

namespace talmor::host {
namespace {

using namespace std::chrono_literals;

class Enregistrement : public testing::Test {
 protected:
  // Every test starts with xdg-open simulated, so a launch can be observed and its absence checked
  // with a short wait.
  void SetUp() override { env_.simuler("xdg-open"); }
  std::filesystem::path documents() const { return env_.profil() / "Documents"; }
  EnvironnementEssai env_;
};

TEST_F(Enregistrement, EcritSousDocumentsEtRendLeChemin) {
  // The CR LF inside the base64 must be stripped before decoding gives "ABCDEF".
  auto chemin = enregistrer_fichier_local("TALMOR Terres Vives Pro", "liste.csv", "QUJD\r\nREVG",
                                          false);
  ASSERT_TRUE(chemin.ok()) << chemin.erreur();
  const auto attendu = documents() / "TALMOR Terres Vives Pro" / "liste.csv";
  EXPECT_EQ(chemin.valeur(), attendu.string());
  EXPECT_EQ(lire_fichier(attendu), "ABCDEF");
  // A call that has not arrived within 300 ms counts as no launch.
  EXPECT_EQ(env_.arguments_recus("xdg-open", 300ms), std::nullopt) << "rien n'est ouvert";
}

struct CasNoms {
  std::string dossier;
  std::string fichier;
  std::string chemin_relatif;
};

class NomsNettoyes : public Enregistrement, public testing::WithParamInterface<CasNoms> {};

TEST_P(NomsNettoyes, RestentSousLeDossierDeBase) {
  auto chemin = enregistrer_fichier_local(GetParam().dossier, GetParam().fichier, "QQ==", false);
  ASSERT_TRUE(chemin.ok()) << chemin.erreur();
  EXPECT_EQ(chemin.valeur(), (documents() / GetParam().chemin_relatif).string());
  EXPECT_EQ(lire_fichier(chemin.valeur()), "A");
}

// Traced cases: empty names, "..", "..." and "rapport..pdf" fall back to the defaults. "../.."
// maps its slash to "_" and loses the dots at both ends, leaving "_". "../../.bashrc" still holds
// ".." after trimming, so it falls back too. The two-byte sequence in the file name becomes a
// single "_".
INSTANTIATE_TEST_SUITE_P(
    Cas, NomsNettoyes,
    testing::Values(CasNoms{"", "", "TALMOR/document-talmor.pdf"},
                    CasNoms{"..", "..", "TALMOR/document-talmor.pdf"},
                    CasNoms{"../..", "../../.bashrc", "_/document-talmor.pdf"},
                    CasNoms{"a/b", "C:\\x.pdf", "a_b/C__x.pdf"},
                    CasNoms{"Mon dossier", "R\xC3\xA9" "colte 2026.csv", "Mon dossier/R_colte 2026.csv"},
                    CasNoms{"...", "rapport..pdf", "TALMOR/document-talmor.pdf"}));

// With HOME unset there is no profile folder, so the file goes straight into the local data
// folder, with no Documents level.
TEST_F(Enregistrement, SansProfilVaDansLesDonneesLocalesSansDocuments) {
  env_.definir("HOME", std::nullopt);
  auto chemin = enregistrer_fichier_local("TALMOR", "a.pdf", "QQ", false);
  ASSERT_TRUE(chemin.ok());
  EXPECT_EQ(chemin.valeur(), (env_.donnees() / "TALMOR" / "a.pdf").string());
}

TEST_F(Enregistrement, SansProfilNiDonneesLocalesVaDansLeDossierTemporaire) {
  // Here HOME gives no usable profile and XDG_DATA_HOME is unset, leaving only the temporary
  // folder.
  env_.definir("HOME", "/home/\xFF");
  env_.definir("XDG_DATA_HOME", std::nullopt);
  auto chemin = enregistrer_fichier_local("TALMOR", "a.pdf", "QQ", false);
  ASSERT_TRUE(chemin.ok());
  EXPECT_EQ(chemin.valeur(), (env_.temporaire() / "TALMOR" / "a.pdf").string());
}

TEST_F(Enregistrement, Base64InvalideNeCreeRien) {
  // "-" is outside the alphabet. Even with opening requested, the failure must create no Documents
  // folder and launch nothing.
  auto chemin = enregistrer_fichier_local("TALMOR", "a.pdf", "QQ-", true);
  ASSERT_FALSE(chemin.ok());
  EXPECT_EQ(chemin.erreur(), "Caractère base64 invalide");
  EXPECT_FALSE(std::filesystem::exists(documents()));
  EXPECT_EQ(env_.arguments_recus("xdg-open", 300ms), std::nullopt);
}

TEST_F(Enregistrement, UnSecondEnregistrementRemplaceLePremier) {
  auto premier = enregistrer_fichier_local("TALMOR", "a.pdf", "QUJD", false);
  // "WFk=" decodes to "XY". The second save replaces the first under the same path and leaves
  // exactly one entry in the folder.
  auto second = enregistrer_fichier_local("TALMOR", "a.pdf", "WFk=", false);
  ASSERT_TRUE(premier.ok() && second.ok());
  EXPECT_EQ(premier.valeur(), second.valeur());
  EXPECT_EQ(lire_fichier(second.valeur()), "XY");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(documents() / "TALMOR"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(Enregistrement, OuvreLeFichierAvecLeCheminEnUnSeulArgument) {
  // "&" and "$(x)" in the names must reach the opener inside a single, unexpanded argument.
  auto chemin = enregistrer_fichier_local("Dossier & co", "fiche $(x).pdf", "QQ", true);
  ASSERT_TRUE(chemin.ok());
  EXPECT_EQ(env_.arguments_recus("xdg-open", 5s), std::vector<std::string>{chemin.valeur()});
}

TEST_F(Enregistrement, UnOuvreurAbsentOuEnEchecNEmpechePasLEnregistrement) {
  // The opener first exits with code 4, then is removed from an isolated PATH. Both saves must
  // still succeed.
  env_.simuler("xdg-open", {.code = 4});
  EXPECT_TRUE(enregistrer_fichier_local("TALMOR", "a.pdf", "QQ", true).ok());
  env_.isoler_path();
  std::filesystem::remove(env_.programmes() / "xdg-open");
  EXPECT_TRUE(enregistrer_fichier_local("TALMOR", "b.pdf", "QQ", true).ok());
}

TEST_F(Enregistrement, DossierImpossibleACreer) {
  // A plain file at the Documents path makes folder creation fail.
  ecrire_fichier(documents(), "un fichier à la place du dossier");
  auto chemin = enregistrer_fichier_local("TALMOR", "a.pdf", "QQ", false);
  ASSERT_FALSE(chemin.ok());
  EXPECT_TRUE(chemin.erreur().starts_with("Création dossier impossible : ")) << chemin.erreur();
}

TEST_F(Enregistrement, EcritureImpossibleGardeCeQuiEtaitLa) {
  // A folder already has the file's name: nothing of it is lost.
  std::filesystem::create_directories(documents() / "TALMOR" / "a.pdf");
  ecrire_fichier(documents() / "TALMOR" / "a.pdf" / "garde", "x");
  auto chemin = enregistrer_fichier_local("TALMOR", "a.pdf", "QQ", false);
  ASSERT_FALSE(chemin.ok());
  EXPECT_EQ(chemin.erreur(), "Écriture fichier impossible : Is a directory (code 21)");
  EXPECT_EQ(lire_fichier(documents() / "TALMOR" / "a.pdf" / "garde"), "x");
}

}  // namespace
}  // namespace talmor::host
