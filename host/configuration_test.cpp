/*
 * Checks the compiled-in context against fixed values: the product identity, the single window's
 * sizes, the development address, the package fields, and that the context holds the same embedded
 * table as ressources_integrees. It also pins the exact policy string and the script-src extension
 * the served HTML pages carry. Parameterised and table cases cover which texts the version and
 * address parsers accept or refuse, and how the icon size falls back.
 */
#include "host/configuration.h"

#include <gtest/gtest.h>

#include "host/ressources/table_integree.h"
#include "host/ressources_programme.h"

namespace talmor::host {
namespace {

// The same macro as the production code, so the expected policy follows whichever host is compiled
// in.
const std::string site = TALMOR_HOTE_SITE_EDITEUR;

ContexteApplication contexte() {
  auto construit = construire_contexte_application(ressources_integrees());
  // ASSERT_* cannot be used in a function that returns a value, so a failure is recorded here and
  // the test continues.
  EXPECT_TRUE(construit.ok());
  return std::move(construit).valeur();
}

TEST(Configuration, IdentiteFenetreEtPaquet) {
  const ContexteApplication c = contexte();
  EXPECT_EQ(c.configuration.nom_produit, "TALMOR Terres Vives Pro");
  EXPECT_EQ(c.configuration.version, TALMOR_VERSION);
  EXPECT_EQ(c.configuration.identifiant, "com.talmor.terres-vives");
  ASSERT_EQ(c.configuration.fenetres.size(), 1u);
  const FenetreBureau& f = c.configuration.fenetres[0];
  EXPECT_EQ(f.libelle, "main");
  EXPECT_EQ(f.contenu, "index.html");
  EXPECT_EQ(f.titre, "TALMOR Terres Vives Pro");
  EXPECT_EQ(std::make_tuple(f.largeur, f.hauteur, f.largeur_min, f.hauteur_min),
            std::make_tuple(1200, 800, 360, 560));
  EXPECT_EQ(c.configuration.serveur_developpement, (AdresseUrl{"http", "localhost", 5173, "/"}));
  EXPECT_EQ(c.paquet.version, lire_version_semantique(TALMOR_VERSION).valeur());
  EXPECT_EQ(c.paquet.nom, "TALMOR Terres Vives Pro");
  EXPECT_EQ(c.paquet.nom_paquet, "talmor-terres-vives");
  EXPECT_EQ(c.paquet.description, "TALMOR Terres Vives Pro — Application hors ligne Windows");
  // Compares storage addresses, so the context must reference the embedded table itself and not a
  // copy of its contents.
  EXPECT_EQ(c.ressources.fichiers.data(), ressources_integrees().fichiers.data());
}

TEST(Configuration, PolitiqueAQuatreDirectivesDansLOrdre) {
  EXPECT_EQ(contexte().configuration.politique_securite,
            "default-src 'self' 'unsafe-inline' 'unsafe-eval' data: blob:; "
            "img-src 'self' data: blob:; font-src 'self' data:; "
            "connect-src 'self' https://www." +
                site + " https://" + site +
                " ipc: http://ipc.localhost https://ipc.localhost http://talmor.localhost "
                "https://talmor.localhost http://127.0.0.1:* http://localhost:*");
}

TEST(Configuration, LaPageServieAjouteScriptSrcAvecLesTroisEmpreintes) {
  const std::string configuree = politique_securite_contenu(TALMOR_HOTE_SITE_EDITEUR);
  // Expected text: the configured policy, then "; script-src 'self'", then each script hash source
  // in table order, separated by spaces.
  std::string attendue = configuree + "; script-src 'self'";
  for (const EmpreinteSource& e : ressources_integrees().empreintes_scripts) {
    attendue += " " + std::string(e.source);
  }
  // The empty path, the root, the explicit index and a folder path must all resolve to an HTML
  // page carrying that same policy.
  for (const char* chemin : {"", "/", "/index.html", "/rejoindre-equipe/"}) {
    auto page = resoudre_ressource(chemin);
    ASSERT_TRUE(page.ok());
    EXPECT_EQ(page.valeur().type_mime, "text/html");
    EXPECT_EQ(page.valeur().politique, attendue);
  }
}

struct CasVersion {
  std::string texte;
  bool valide;
};

class Version : public testing::TestWithParam<CasVersion> {};

TEST_P(Version, SeLitCommeUneVersionSemantique) {
  EXPECT_EQ(lire_version_semantique(GetParam().texte).ok(), GetParam().valide);
}

// Each refused text fails at a different check: "2.2" lacks a second dot, "02.2.0" has a leading
// zero, "2.2.x" is not a number, "2.2.0-" has an empty pre-release, and "" has no dots.
INSTANTIATE_TEST_SUITE_P(Textes, Version,
                         testing::Values(CasVersion{"2.2.0", true}, CasVersion{"10.0.31", true},
                                         CasVersion{"2.2.0-beta.1+007", true},
                                         CasVersion{"2.2", false}, CasVersion{"02.2.0", false},
                                         CasVersion{"2.2.x", false}, CasVersion{"2.2.0-", false},
                                         CasVersion{"", false}));

TEST(Version, GardeSesParties) {
  // Checks the split order: the build part is removed before the pre-release, leaving "rc.1" and
  // "b5".
  EXPECT_EQ(lire_version_semantique("2.2.0-rc.1+b5").valeur(),
            (VersionSemantique{2, 2, 0, "rc.1", "b5"}));
}

TEST(AdresseUrl, SeLitOuEstRefusee) {
  // With no port the field stays -1, and with no path it becomes "/".
  EXPECT_EQ(lire_adresse_url("https://talmor.example").valeur(),
            (AdresseUrl{"https", "talmor.example", -1, "/"}));
  for (const char* invalide :
       {"localhost:5173", "http://:80/", "://x/", "http://h:99999/", "http://h:port/"}) {
    EXPECT_FALSE(lire_adresse_url(invalide).ok()) << invalide;
  }
}

TEST(IconeParDefaut, UneDimensionNulleOuNegativeDevient32) {
  EXPECT_EQ(taille_icone_defaut(48, 48), std::make_pair(48, 48));
  EXPECT_EQ(taille_icone_defaut(0, 48), std::make_pair(32, 48));
  EXPECT_EQ(taille_icone_defaut(64, -1), std::make_pair(64, 32));
  EXPECT_EQ(taille_icone_defaut(-3, 0), std::make_pair(32, 32));
}

}  // namespace
}  // namespace talmor::host
