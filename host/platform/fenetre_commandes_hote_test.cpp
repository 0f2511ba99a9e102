// The page's own calls of the file, link and update commands in the real
// window, with a throw-away HOME and fake curl and xdg-open first on PATH.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host/maj/installeur.h"
#include "host/essais/environnement_essai.h"
#include "host/essais/page_essai.h"

namespace talmor::host {
namespace {

using namespace std::chrono_literals;

const std::string kSite = TALMOR_HOTE_SITE_EDITEUR;

// A JSON text as the page receives it from a command's text answer.
std::string chaine_json(const std::string& texte) { return nlohmann::json(texte).dump(); }

class FenetreCommandesHote : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    env_ = new EnvironnementEssai();
    page_ = new PageEssai(env_->racine() / "vue");
    charge_ = page_->attendre_chargement();
  }
  static void TearDownTestSuite() {
    delete page_;
    delete env_;
  }
  void SetUp() override {
    ASSERT_TRUE(charge_) << "la page ne s'est pas chargée";
    env_->simuler("xdg-open");
  }

  static inline EnvironnementEssai* env_ = nullptr;
  static inline PageEssai* page_ = nullptr;
  static inline bool charge_ = false;
};

// An empty dossierApp puts the file straight under the profile's Documents/TALMOR, and the command
// answers with that full path as a JSON string; ouvrirApres set to true makes it hand the same
// path to the opener.
TEST_F(FenetreCommandesHote, EnregistrerPuisOuvrirLeFichier) {
  const auto chemin = env_->profil() / "Documents" / "TALMOR" / "ventes.csv";
  EXPECT_EQ(page_->invoquer("enregistrer_fichier_local",
                            R"({"dossierApp": "", "nomFichier": "ventes.csv",
                                "contenuBase64": "77u/RGF0ZTtNb250YW50", "ouvrirApres": true})"),
            (Issue{false, chaine_json(chemin.string())}));
  // The written bytes must equal the decoded payload exactly, the three leading bytes included, so
  // nothing is added, stripped or re-encoded on the way to disk.
  EXPECT_EQ(lire_fichier(chemin), "\xEF\xBB\xBF" "Date;Montant");
  EXPECT_EQ(env_->arguments_recus("xdg-open", 5s), std::vector<std::string>{chemin.string()});
}

// A missing ouvrirApres key fails argument checking, so the call is rejected with the command
// layer's own message before anything is written.
TEST_F(FenetreCommandesHote, EnregistrerSansOuvrirApresEstRefuse) {
  EXPECT_EQ(page_->invoquer("enregistrer_fichier_local",
                            R"({"dossierApp": "T", "nomFichier": "a.pdf", "contenuBase64": "QQ=="})"),
            (Issue{true,
                   "invalid args `ouvrirApres` for command `enregistrer_fichier_local`: command "
                   "enregistrer_fichier_local missing required key ouvrirApres"}));
  EXPECT_FALSE(std::filesystem::exists(env_->profil() / "Documents"));
}

// The encoded newline and ampersand in the query must reach the opener unchanged, one argument,
// with a null answer; any host outside the two allowed ones is rejected with the message below.
TEST_F(FenetreCommandesHote, OuvrirUnLienWhatsappOuRefuserUnAutre) {
  const std::string lien = "https://" TALMOR_HOTE_WHATSAPP "/2250700?text=Bonjour%0A%26";
  EXPECT_EQ(page_->invoquer("ouvrir_url_externe", nlohmann::json({{"url", lien}}).dump()),
            (Issue{false, "null"}));
  EXPECT_EQ(env_->arguments_recus("xdg-open", 5s), std::vector<std::string>{lien});
  EXPECT_EQ(page_->invoquer("ouvrir_url_externe", R"({"url": "https://exemple.invalid/"})"),
            (Issue{true,
                   "Lien externe non autorisé : seuls WhatsApp et le site de l'éditeur s'ouvrent."}));
}

TEST_F(FenetreCommandesHote, LeManifesteArriveEnTexteQueLaPageRelit) {
  // The fake prints the body, then a last line holding the status code; the command splits these
  // into the body and status fields checked below.
  env_->simuler("curl", {.sortie = "{\"version\":\"2.3.0\"}\n200"});
  const std::string url = "https://" + kSite + "/wp-json/talmor/v2/update/manifest?app=talmor";
  const Issue issue = page_->executer(
      "const texte = await window.__TALMOR__.invoke('verifier_manifeste_maj_http', {url: " +
      chaine_json(url) + "}); return JSON.parse(texte);");
  // The answer is text the page parses itself, so a rejection here means the invoke failed, not
  // the parse.
  ASSERT_FALSE(issue.rejet) << issue.valeur;
  // The object comes back from the page's process with its keys in no set order.
  EXPECT_EQ(nlohmann::json::parse(issue.valeur),
            nlohmann::json::parse(R"({"body":"{\"version\":\"2.3.0\"}","error":"","status":200})"));
  // The manifest address is the last argument curl receives.
  EXPECT_EQ(env_->arguments_recus("curl")->back(), url);
}

// The payload is arbitrary; its own SHA-256 is given as the expected digest, so the digest check
// passes and only the launch can fail.
TEST_F(FenetreCommandesHote, UnInstalleurQuiNePeutPasDemarrerRejetteLaPromesse) {
  const std::string installeur = "MZ" + std::string(4096, '\x90');
  env_->simuler("curl", {.fichier = installeur});
  const nlohmann::json arguments = {{"url", "https://www." + kSite + "/Setup.exe"},
                                    {"nomFichier", "Setup.exe"},
                                    {"sha256Attendu", empreinte_sha256_hex(installeur)}};
  // Checked, then refused by this system, which cannot run a Windows program.
  EXPECT_EQ(page_->invoquer("telecharger_et_lancer_maj_exe", arguments.dump()),
            (Issue{true, "Ouverture de l'installeur impossible : Exec format error (code 8)"}));
  // The downloaded installer stays in the updates folder, byte for byte, even though launching it
  // failed.
  EXPECT_TRUE(lire_fichier(dossier_mises_a_jour() / "Setup.exe") == installeur);
}

}  // namespace
}  // namespace talmor::host
