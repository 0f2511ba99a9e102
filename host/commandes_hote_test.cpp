// The file, link and update commands reached through the dispatch, as the
// page calls them: argument refusals, answers and the bodies' own errors.
#include <gtest/gtest.h>

#include <future>

#include "host/dispatch.h"
#include "host/maj/installeur.h"
#include "host/essais/environnement_essai.h"

namespace talmor::host {
namespace {

using namespace std::chrono_literals;

// The publisher site comes from a build definition, and the manifest address built under it is one
// the tests show the command accepting.
const std::string kSite = TALMOR_HOTE_SITE_EDITEUR;
const std::string kManifeste = "https://www." + kSite + "/wp-json/talmor/v2/update/manifest?app=x";

class CommandesHote : public testing::Test {
 protected:
  // Sends one call as the shell does and waits for its only answer.
  Reponse envoyer(const std::string& commande, Json arguments) {
    // Shared so that the callback stays copyable and the promise outlives this call if the answer
    // comes from another thread; a second answer would make set_value throw.
    auto promesse = std::make_shared<std::promise<Reponse>>();
    auto reponse = promesse->get_future();
    acheminer_appel(commandes_programme(),
                    {commande, std::move(arguments),
                     [promesse](Reponse recue) { promesse->set_value(std::move(recue)); }, &app_});
    // The bounded wait turns a command that never answers into a failed expectation instead of a
    // hung test.
    if (reponse.wait_for(10s) != std::future_status::ready) return Reponse::erreur("sans réponse");
    return reponse.get();
  }
  std::filesystem::path documents() const { return env_.profil() / "Documents"; }

  EnvironnementEssai env_;
  Application app_;
};

// cle is the key the refusal names, and raison is the text after the colon.
struct CasRefus {
  std::string commande;
  Json arguments;
  std::string cle;
  std::string raison;
};

void PrintTo(const CasRefus& cas, std::ostream* sortie) {
  *sortie << cas.commande << " " << cas.arguments.dump();
}

class ArgumentsRefuses : public CommandesHote, public testing::WithParamInterface<CasRefus> {};

TEST_P(ArgumentsRefuses, NommentLaCleEtLaCommandeSansRienFaire) {
  // Both programs are set up before the call so that the test can show neither got any arguments
  // and no Documents folder appeared.
  env_.simuler("curl");
  env_.simuler("xdg-open");
  const auto& cas = GetParam();
  EXPECT_EQ(envoyer(cas.commande, cas.arguments),
            Reponse::erreur("invalid args `" + cas.cle + "` for command `" + cas.commande +
                            "`: " + cas.raison));
  EXPECT_FALSE(std::filesystem::exists(documents()));
  EXPECT_EQ(env_.arguments_recus("curl"), std::nullopt);
  EXPECT_EQ(env_.arguments_recus("xdg-open", 100ms), std::nullopt);
}

// The refusal text for an absent key, as the expectations spell it.
std::string manque(const std::string& commande, const std::string& cle) {
  return "command " + commande + " missing required key " + cle;
}

// With both dossierApp and nomFichier absent, only dossierApp is named. A boolean given as the
// string "true" and a null string are refused, not converted, and "adresse" is not taken for
// "url".
INSTANTIATE_TEST_SUITE_P(
    Cas, ArgumentsRefuses,
    testing::Values(
        CasRefus{"enregistrer_fichier_local",
                 {{"dossierApp", "T"}, {"nomFichier", "a.pdf"}, {"contenuBase64", "QQ=="}},
                 "ouvrirApres",
                 manque("enregistrer_fichier_local", "ouvrirApres")},
        CasRefus{"enregistrer_fichier_local",
                 {{"contenuBase64", "QQ=="}, {"ouvrirApres", true}},
                 "dossierApp",
                 manque("enregistrer_fichier_local", "dossierApp")},
        CasRefus{"enregistrer_fichier_local",
                 {{"dossierApp", "T"}, {"nomFichier", "a"}, {"contenuBase64", "QQ=="},
                  {"ouvrirApres", "true"}},
                 "ouvrirApres",
                 "invalid type: string \"true\", expected a boolean"},
        CasRefus{"enregistrer_fichier_local",
                 {{"dossierApp", "T"}, {"nomFichier", "a"}, {"contenuBase64", nullptr},
                  {"ouvrirApres", false}},
                 "contenuBase64",
                 "invalid type: null, expected a string"},
        CasRefus{"ouvrir_url_externe", {{"url", nullptr}}, "url",
                 "invalid type: null, expected a string"},
        CasRefus{"ouvrir_url_externe", Json::object(), "url", manque("ouvrir_url_externe", "url")},
        CasRefus{"verifier_manifeste_maj_http", {{"adresse", kManifeste}}, "url",
                 manque("verifier_manifeste_maj_http", "url")},
        CasRefus{"telecharger_et_lancer_maj_exe",
                 {{"url", "https://www." + kSite + "/a.exe"}, {"nomFichier", "a.exe"}},
                 "sha256Attendu",
                 manque("telecharger_et_lancer_maj_exe", "sha256Attendu")},
        CasRefus{"telecharger_et_lancer_maj_exe",
                 {{"url", "https://www." + kSite + "/a.exe"}, {"nomFichier", 1},
                  {"sha256Attendu", std::string(64, 'a')}},
                 "nomFichier",
                 "invalid type: integer `1`, expected a string"}));

// The extra key enTrop is ignored; the content decodes to "ABC", and the answer is the path of the
// saved file.
TEST_F(CommandesHote, EnregistrerRendLeCheminEtNOuvreQueSurDemande) {
  env_.simuler("xdg-open");
  const Json arguments = {{"dossierApp", "TALMOR Terres Vives Pro"},
                          {"nomFichier", "fiche.pdf"},
                          {"contenuBase64", "QUJD"},
                          {"ouvrirApres", false},
                          {"enTrop", 1}};
  const auto chemin = documents() / "TALMOR Terres Vives Pro" / "fiche.pdf";
  EXPECT_EQ(envoyer("enregistrer_fichier_local", arguments), Reponse::texte(chemin.string()));
  EXPECT_EQ(lire_fichier(chemin), "ABC");
  // Waits briefly to show that nothing was opened while ouvrirApres is false.
  EXPECT_EQ(env_.arguments_recus("xdg-open", 200ms), std::nullopt);

  Json ouvrir = arguments;
  ouvrir["ouvrirApres"] = true;
  // Saving again to the same name replaces the file and, with ouvrirApres true, passes the saved
  // path as the only argument.
  EXPECT_EQ(envoyer("enregistrer_fichier_local", ouvrir), Reponse::texte(chemin.string()));
  EXPECT_EQ(env_.arguments_recus("xdg-open", 5s), std::vector<std::string>{chemin.string()});
}

// Each body's French message reaches the page word for word through the dispatch.
TEST_F(CommandesHote, LesErreursDesCorpsArriventTellesQuelles) {
  env_.simuler("curl");
  EXPECT_EQ(envoyer("enregistrer_fichier_local", {{"dossierApp", "T"},
                                                  {"nomFichier", "a"},
                                                  {"contenuBase64", "QQ-"},
                                                  {"ouvrirApres", false}}),
            Reponse::erreur("Caractère base64 invalide"));
  EXPECT_EQ(envoyer("ouvrir_url_externe", {{"url", "http://wa.me/1"}}),
            Reponse::erreur(
                "Lien externe non autorisé : seuls WhatsApp et le site de l'éditeur s'ouvrent."));
  EXPECT_EQ(envoyer("verifier_manifeste_maj_http", {{"url", "https://ailleurs.example/"}}),
            Reponse::erreur("Destination manifeste non autorisée (NRM-33)."));
  // A digest that is not the expected length is refused before any download, as the check that
  // curl got no arguments confirms.
  EXPECT_EQ(envoyer("telecharger_et_lancer_maj_exe",
                    {{"url", "https://www." + kSite + "/a.exe"},
                     {"nomFichier", "a.exe"},
                     {"sha256Attendu", "abc"}}),
            Reponse::erreur("Empreinte SHA-256 attendue invalide."));
  EXPECT_EQ(env_.arguments_recus("curl"), std::nullopt);
}

TEST_F(CommandesHote, OuvrirUnLienAutoriseRepondNull) {
  env_.simuler("xdg-open");
  // The macro is a string literal, so it joins the adjacent literals at compile time.
  const std::string lien = "https://" TALMOR_HOTE_WHATSAPP "/22500?text=a%20b";
  EXPECT_EQ(envoyer("ouvrir_url_externe", {{"url", lien}}), Reponse::rien());
  EXPECT_EQ(env_.arguments_recus("xdg-open", 5s), std::vector<std::string>{lien});
}

TEST_F(CommandesHote, LeManifesteRevientEnTexteJson) {
  // curl's output is set to the body followed by the status on the last line; the command answers
  // with a JSON text holding body, error and status.
  env_.simuler("curl", {.sortie = "{\"v\":1}\n200"});
  EXPECT_EQ(envoyer("verifier_manifeste_maj_http", {{"url", kManifeste}}),
            Reponse::texte(R"({"body":"{\"v\":1}","error":"","status":200})"));
}

TEST_F(CommandesHote, UnInstalleurRefuseRevientEnErreur) {
  // The expected digest is of a different text, so the check fails, and the message says that the
  // file was deleted.
  const std::string installeur = "MZ" + std::string(3000, 'x');
  env_.simuler("curl", {.fichier = installeur});
  EXPECT_EQ(envoyer("telecharger_et_lancer_maj_exe",
                    {{"url", "https://" + kSite + "/Setup.exe"},
                     {"nomFichier", "Setup"},
                     {"sha256Attendu", empreinte_sha256_hex("autre chose")}}),
            Reponse::erreur("Contrôle SHA-256 refusé : fichier supprimé automatiquement. Vos "
                            "données sont intactes."));
}

}  // namespace
}  // namespace talmor::host
