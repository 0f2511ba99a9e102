#include "host/maj/installeur.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <nlohmann/json.hpp>

#include "host/essais/environnement_essai.h"

namespace talmor::host {
namespace {

const HotesEditeur kHotes{.site = "talmor.example", .whatsapp = "wa.me"};
const std::string kUrl = "https://www.talmor.example/telechargements/Setup.exe";
const std::string kInstalleur = "MZ" + std::string(2000, '\x90');

TEST(PrefixesInstalleur, WwwPuisHoteSimple) {
  EXPECT_EQ(prefixes_installeur(kHotes), (std::vector<std::string>{"https://www.talmor.example/",
                                                                    "https://talmor.example/"}));
}

class DestinationInstalleur : public testing::TestWithParam<std::pair<std::string, bool>> {};

TEST_P(DestinationInstalleur, AccepteSeulementLeSiteDeLEditeur) {
  const auto& [url, acceptee] = GetParam();
  auto verification = verifier_destination_installeur(url, kHotes);
  EXPECT_EQ(verification.ok(), acceptee);
  if (!acceptee) {
    EXPECT_EQ(verification.erreur(), "Destination de téléchargement non autorisée (NRM-33).");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cas, DestinationInstalleur,
    testing::Values(std::pair{kUrl, true}, std::pair{std::string("https://talmor.example/a"), true},
                    std::pair{std::string("https://talmor.example"), false},
                    std::pair{std::string("https://talmor.example.pirate.example/a"), false},
                    std::pair{std::string("http://www.talmor.example/a"), false},
                    std::pair{std::string("https://WWW.talmor.example/a"), false},
                    std::pair{std::string(""), false}));

TEST(EmpreinteAttendue, EstRogneeEtMiseEnMinuscules) {
  const std::string hex = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
  auto normalisee = normaliser_empreinte_attendue(" " + hex + "\n");
  ASSERT_TRUE(normalisee.ok());
  EXPECT_EQ(normalisee.valeur(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_TRUE(normaliser_empreinte_attendue(std::string(64, 'z')).ok()) << "refusée plus tard";
  for (const std::string& invalide : {hex.substr(1), hex + "0", std::string()}) {
    auto refus = normaliser_empreinte_attendue(invalide);
    ASSERT_FALSE(refus.ok());
    EXPECT_EQ(refus.erreur(), "Empreinte SHA-256 attendue invalide.");
  }
}

class NomInstalleur : public testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(NomInstalleur, EstNettoyeEtFinitParExe) {
  EXPECT_EQ(nom_installeur(GetParam().first), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, NomInstalleur,
    testing::Values(std::pair{"Setup.EXE", "Setup.EXE"},
                    std::pair{"talmor-update-2.3.0.exe", "talmor-update-2.3.0.exe"},
                    std::pair{"setup", "setup.exe"}, std::pair{"", "talmor-update-setup.exe"},
                    std::pair{"setup..exe", "talmor-update-setup.exe"}, std::pair{"../setup", "_setup.exe"},
                    std::pair{"a/b:c", "a_b_c.exe"}, std::pair{"setup.exe.", "setup.exe"}));

TEST(EmpreinteSha256, VecteursConnus) {
  EXPECT_EQ(empreinte_sha256_hex(""),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(empreinte_sha256_hex("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(empreinte_sha256_hex(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(EmpreintesEgales, MemeLongueurNonNulleEtMemesOctets) {
  EXPECT_TRUE(empreintes_egales("ab", "ab"));
  EXPECT_FALSE(empreintes_egales("", ""));
  EXPECT_FALSE(empreintes_egales("ab", "abc"));
  EXPECT_FALSE(empreintes_egales("ab", "aB"));
}

class Telechargement : public testing::Test {
 protected:
  std::filesystem::path updates() const { return env_.donnees() / "TALMOR" / "updates"; }
  std::vector<std::string> contenu_updates() const {
    std::vector<std::string> noms;
    if (!std::filesystem::exists(updates())) return noms;
    for (const auto& entree : std::filesystem::directory_iterator(updates())) {
      noms.push_back(entree.path().filename().string());
    }
    return noms;
  }
  // The file the launcher was given, read through its handle.
  LanceurInstalleur lanceur_espion() {
    return [this](const FichierFige& fichier) -> Resultat<Rien> {
      lance_ = fichier.lire().valeur();
      return Rien{};
    };
  }
  Resultat<std::string> telecharger(const std::string& nom = "Setup.exe",
                                    const std::string& attendu = empreinte_sha256_hex(kInstalleur)) {
    return telecharger_installeur(kUrl, nom, attendu, lanceur_espion());
  }
  EnvironnementEssai env_;
  std::optional<std::string> lance_;
};

TEST_F(Telechargement, VerifieEtDemarreLeFichierTelecharge) {
  env_.simuler("curl", {.fichier = kInstalleur});
  auto resultat = telecharger();
  ASSERT_TRUE(resultat.ok()) << resultat.erreur();
  const auto chemin = updates() / "Setup.exe";
  EXPECT_EQ(resultat.valeur(),
            nlohmann::json({{"message",
                             "Installeur Windows vérifié (SHA-256 conforme) et lancé. Vos données "
                             "restent intactes dans l'application."},
                            {"ok", true},
                            {"path", chemin.string()},
                            {"sha256", empreinte_sha256_hex(kInstalleur)}})
                .dump());
  EXPECT_EQ(lance_, kInstalleur);
  EXPECT_EQ(lire_fichier(chemin), kInstalleur);
  EXPECT_EQ(contenu_updates(), std::vector<std::string>{"Setup.exe"});
}

TEST_F(Telechargement, CurlRecoitSesArgumentsEtUnFichierPropreAChaqueAppel) {
  env_.simuler("curl", {.code = 22});
  std::vector<std::string> sorties;
  for (int appel = 0; appel < 2; ++appel) {
    (void)telecharger();
    const auto arguments = env_.arguments_recus("curl").value();
    ASSERT_EQ(arguments.size(), 16u);
    const std::filesystem::path sortie = arguments[9];
    sorties.push_back(arguments[9]);
    EXPECT_EQ(sortie.parent_path(), updates());
    EXPECT_TRUE(sortie.filename().string().starts_with(".telechargement-"));
    EXPECT_EQ(arguments, arguments_curl_installeur(sortie, kUrl));
  }
  EXPECT_NE(sorties[0], sorties[1]);
  EXPECT_EQ(arguments_curl_installeur("/u/f", kUrl),
            (std::vector<std::string>{"--fail", "--silent", "--show-error", "--location",
                                      "--max-time", "180", "--user-agent", "TALMOR-App/2.1", "-o",
                                      "/u/f", "--proto", "=https", "--proto-redir", "=https",
                                      "--globoff", kUrl}));
}

struct CasRefus {
  ScenarioFaux curl;
  std::string attendu;  // empty: the right digest of the downloaded file
  std::string message;
};

class RefusTelechargement : public Telechargement, public testing::WithParamInterface<CasRefus> {};

TEST_P(RefusTelechargement, NeLaisseAucunFichierNiNeLance) {
  // An earlier installer of the same name goes before the download.
  std::filesystem::create_directories(updates());
  ecrire_fichier(updates() / "Setup.exe", "ancien");
  env_.simuler("curl", GetParam().curl);
  const std::string attendu = GetParam().attendu.empty()
                                  ? empreinte_sha256_hex(GetParam().curl.fichier.value_or(""))
                                  : GetParam().attendu;
  auto resultat = telecharger("Setup.exe", attendu);
  ASSERT_FALSE(resultat.ok());
  EXPECT_EQ(resultat.erreur(), GetParam().message);
  EXPECT_EQ(contenu_updates(), std::vector<std::string>{});
  EXPECT_EQ(lance_, std::nullopt);
}

const std::string kInterrompu = "Téléchargement interrompu. Appuyez sur Réessayer.";
const std::string kInvalide =
    "Installeur invalide supprimé automatiquement. Vos données sont intactes.";

INSTANTIATE_TEST_SUITE_P(
    Cas, RefusTelechargement,
    testing::Values(
        // 404 with --fail: curl ends with 22 after writing nothing, or a part.
        CasRefus{{.erreurs = "curl: (22) 404\n", .code = 22}, "", kInterrompu},
        CasRefus{{.code = 28, .fichier = kInstalleur.substr(0, 500)}, "", kInterrompu},
        CasRefus{{.fichier = "<!doctype html><html>" + std::string(2000, ' ') + "</html>"},
                 "",
                 kInvalide},
        CasRefus{{.fichier = kInstalleur.substr(0, 1023)}, "", kInvalide},
        CasRefus{{.fichier = ""}, "", kInvalide},
        CasRefus{{.fichier = kInstalleur},
                 empreinte_sha256_hex("autre"),
                 "Contrôle SHA-256 refusé : fichier supprimé automatiquement. Vos données sont "
                 "intactes."},
        CasRefus{{.fichier = kInstalleur},
                 std::string(64, 'z'),
                 "Contrôle SHA-256 refusé : fichier supprimé automatiquement. Vos données sont "
                 "intactes."}));

TEST_F(Telechargement, DeuxTelechargementsSimultanesOntChacunLeurFichier) {
  env_.simuler("curl", {.fichier = kInstalleur, .attente = std::chrono::milliseconds(300)});
  std::mutex verrou;
  std::vector<std::string> lances;
  const LanceurInstalleur lanceur = [&](const FichierFige& fichier) -> Resultat<Rien> {
    std::lock_guard garde(verrou);
    lances.push_back(fichier.lire().valeur());
    return Rien{};
  };
  const std::string attendu = empreinte_sha256_hex(kInstalleur);
  auto second = std::async(std::launch::async, [&] {
    return telecharger_installeur(kUrl, "Setup.exe", attendu, lanceur);
  });
  auto premier = telecharger_installeur(kUrl, "Setup.exe", attendu, lanceur);
  EXPECT_TRUE(premier.ok()) << premier.erreur();
  auto resultat_second = second.get();
  EXPECT_TRUE(resultat_second.ok()) << resultat_second.erreur();
  EXPECT_EQ(lances.size(), 2u);
  for (const auto& lance : lances) EXPECT_TRUE(lance == kInstalleur);
  EXPECT_EQ(contenu_updates(), std::vector<std::string>{"Setup.exe"});
}

TEST_F(Telechargement, ExactementMilleVingtQuatreOctetsSuffisent) {
  const std::string petit = "MZ" + std::string(1022, 'x');
  env_.simuler("curl", {.fichier = petit});
  EXPECT_TRUE(telecharger("Setup.exe", empreinte_sha256_hex(petit)).ok());
}

TEST_F(Telechargement, CurlAbsent) {
  env_.isoler_path();
  auto resultat = telecharger();
  ASSERT_FALSE(resultat.ok());
  EXPECT_EQ(resultat.erreur(), "Téléchargement impossible : No such file or directory (code 2)");
  EXPECT_EQ(contenu_updates(), std::vector<std::string>{});
}

TEST_F(Telechargement, DossierUpdatesImpossible) {
  ecrire_fichier(env_.donnees() / "TALMOR", "un fichier");
  env_.simuler("curl", {.fichier = kInstalleur});
  auto resultat = telecharger();
  ASSERT_FALSE(resultat.ok());
  EXPECT_TRUE(resultat.erreur().starts_with("Dossier updates inaccessible : ")) << resultat.erreur();
  EXPECT_EQ(env_.arguments_recus("curl"), std::nullopt);
}

TEST_F(Telechargement, SansDonneesLocalesVaDansLeDossierTemporaire) {
  env_.definir("HOME", std::nullopt);
  env_.definir("XDG_DATA_HOME", std::nullopt);
  env_.simuler("curl", {.fichier = kInstalleur});
  auto resultat = telecharger("setup");
  ASSERT_TRUE(resultat.ok()) << resultat.erreur();
  EXPECT_EQ(nlohmann::json::parse(resultat.valeur())["path"],
            (env_.temporaire() / "TALMOR" / "updates" / "setup.exe").string());
}

TEST_F(Telechargement, UnFichierRemplaceParUnLienNEstNiLuNiLance) {
  const auto ailleurs = env_.racine() / "ailleurs.exe";
  ecrire_fichier(ailleurs, kInstalleur);
  env_.simuler("curl", {.lien = ailleurs.string()});
  auto resultat = telecharger();
  ASSERT_FALSE(resultat.ok());
  EXPECT_EQ(resultat.erreur(),
            "Lecture du fichier impossible : Too many levels of symbolic links (code 40)");
  EXPECT_EQ(lance_, std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(updates() / "Setup.exe"));
}

TEST_F(Telechargement, InstalleurImpossibleADemarrerResteEnPlace) {
  // Here the system cannot run a Windows executable: the real start fails.
  env_.simuler("curl", {.fichier = kInstalleur});
  auto resultat = telecharger_installeur(kUrl, "Setup.exe", empreinte_sha256_hex(kInstalleur));
  ASSERT_FALSE(resultat.ok());
  EXPECT_EQ(resultat.erreur(), "Ouverture de l'installeur impossible : Exec format error (code 8)");
  EXPECT_EQ(lire_fichier(updates() / "Setup.exe"), kInstalleur);
}

TEST_F(Telechargement, CommandeRefuseAdresseEtEmpreinteAvantToutTelechargement) {
  env_.simuler("curl", {.fichier = kInstalleur});
  const std::string bonne = empreinte_sha256_hex(kInstalleur);
  auto adresse = telecharger_et_lancer_maj_exe("http://www.talmor.example/a", "x", bonne, kHotes);
  EXPECT_EQ(adresse.erreur(), "Destination de téléchargement non autorisée (NRM-33).");
  auto empreinte = telecharger_et_lancer_maj_exe(kUrl, "x", bonne.substr(1), kHotes);
  EXPECT_EQ(empreinte.erreur(), "Empreinte SHA-256 attendue invalide.");
  EXPECT_EQ(env_.arguments_recus("curl"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(updates()));
}

}  // namespace
}  // namespace talmor::host
