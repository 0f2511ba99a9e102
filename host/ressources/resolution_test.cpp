/*
 * Checks resolution end to end on tables built with TableEssai. A parameterised suite sends
 * addresses through servir_ressource against a fixture shaped like the built front-end. It checks
 * status, body, Content-Type, the CORS header and whether a policy header is set. Single tests
 * cover a missing page, an entry that fails to decompress, text repair of pages, an absent policy
 * and policy composition.
 */
#include "host/ressources/resolution.h"

#include <gtest/gtest.h>

#include <map>

#include "host/essais/table_essai.h"

namespace talmor::host {
namespace {

const std::string origine = "talmor://localhost";
// Already in the form composer_politique writes back, with "; " between directives and one space
// between words, so a composition that adds nothing returns it unchanged.
const std::string politique_base =
    "default-src 'self' 'unsafe-inline'; img-src 'self' data:; connect-src 'self' ipc:";
const std::string page = "<!doctype html><html><head></head><body>page</body></html>";
const std::string script_principal = "console.log('principal');";
const std::string icone = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
const std::string png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
const std::string ico("\0\0\1\0\1\0\x10\x10", 8);

// Table-wide script hashes. The fixture's /index.html entry adds none, so this is the order
// expected after 'self' in script-src.
const std::vector<EmpreinteSource> empreintes{{SorteEmpreinte::script, "'sha256-principal'"},
                                              {SorteEmpreinte::script, "'sha256-pdf'"},
                                              {SorteEmpreinte::script, "'sha256-polices'"}};

TableEssai table_du_front_end() {
  return TableEssai(TableEssai::Fichiers{{"/index.html", page},
                                         {"/assets/index-x.js", script_principal},
                                         {"/icones/accueil.svg", icone},
                                         {"/favicon.ico", ico},
                                         {"/favicon.svg", icone},
                                         {"/medias/logos/favicon.svg", icone},
                                         {"/icon-512.png", png},
                                         {"/TALMOR_GATE_PASS.json", "{}"}},
                    empreintes, {{"/index.html", {}}});
}

// Headers as a map for lookup by name; if a name were repeated, only its first value would be
// kept.
std::map<std::string, std::string> entetes(const ReponseHttp& reponse) {
  return {reponse.entetes.begin(), reponse.entetes.end()};
}

struct CasService {
  std::string adresse;
  std::string corps;
  std::string type;
  // Whether a Content-Security-Policy header is expected, which happens when the served key ends
  // in ".html".
  bool politique;
};

class ServirRessource : public testing::TestWithParam<CasService> {};

TEST_P(ServirRessource, RepondAvecLeFichierEtSesEntetes) {
  const TableEssai essai = table_du_front_end();
  const ReponseHttp reponse =
      servir_ressource(essai.table(), politique_base, origine, GetParam().adresse);
  const auto lus = entetes(reponse);
  EXPECT_EQ(reponse.statut, 200);
  EXPECT_EQ(reponse.corps, GetParam().corps);
  EXPECT_EQ(lus.at("Content-Type"), GetParam().type);
  EXPECT_EQ(lus.at("Access-Control-Allow-Origin"), origine);
  EXPECT_EQ(lus.contains("Content-Security-Policy"), GetParam().politique);
}

// The bare origin leaves an empty path that resolves as "index.html". Doubled slashes, a backslash
// and a percent escape all still reach "/icones/accueil.svg". "/Index.html" and
// "/assets/../index.html" match no key exactly and fall back to the page.
INSTANTIATE_TEST_SUITE_P(
    Chemins, ServirRessource,
    testing::Values(
        CasService{origine, page, "text/html", true},
        CasService{origine + "/", page, "text/html", true},
        CasService{origine + "/index.html", page, "text/html", true},
        CasService{origine + "/?invite=123456", page, "text/html", true},
        CasService{origine + "/assets/index-x.js?v=2#haut", script_principal, "text/javascript",
                   false},
        CasService{origine + "/rejoindre-equipe", page, "text/html", true},
        CasService{origine + "/rejoindre-equipe/", page, "text/html", true},
        CasService{origine + "/rejoindre-equipe?invite=123456", page, "text/html", true},
        // An unknown icon gets the page's bytes, typed after the name asked for.
        CasService{origine + "/icones/inconnue.svg", page, "image/svg+xml", true},
        CasService{origine + "//icones//accueil.svg", icone, "image/svg+xml", false},
        CasService{origine + "/icones\\accueil.svg", icone, "image/svg+xml", false},
        CasService{origine + "/icones/a%63cueil.svg", icone, "image/svg+xml", false},
        CasService{origine + "/Index.html", page, "text/html", true},
        CasService{origine + "/assets/../index.html", page, "text/html", true},
        CasService{origine + "/favicon.ico", ico, "image/vnd.microsoft.icon", false},
        CasService{origine + "/icon-512.png", png, "image/png", false},
        CasService{origine + "/TALMOR_GATE_PASS.json", "{}", "application/json", false},
        CasService{origine + "/medias/logos/favicon.svg", icone, "image/svg+xml", false}));

// The table has no /index.html, so all four candidates miss; the name in the message has lost both
// the query and its leading slash.
TEST(ServirRessource, SansPageRepond500AvecLeNomDemande) {
  TableEssai essai(TableEssai::Fichiers{{"/assets/index-x.js", script_principal}});
  const ReponseHttp reponse =
      servir_ressource(essai.table(), politique_base, origine, origine + "/introuvable?x=1");
  const auto lus = entetes(reponse);
  EXPECT_EQ(reponse.statut, 500);
  EXPECT_EQ(reponse.corps, "asset not found: introuvable");
  EXPECT_EQ(lus.at("Content-Type"), "text/plain");
  EXPECT_EQ(lus.at("Access-Control-Allow-Origin"), origine);
  EXPECT_EQ(servir_ressource(essai.table(), politique_base, origine, origine).corps,
            "asset not found: index.html");
}

TEST(ResoudreRessource, UnePageIllisibleRetombeSurLaPage) {
  TableEssai essai(TableEssai::Fichiers{{"/index.html", page}});
  // /aide.html exists but does not decompress, so "/aide" misses its ".html" candidate and is
  // answered with the page.
  essai.avec_flux_brut("/aide.html", "pas du brotli");
  const auto resolue = resoudre_ressource(essai.table(), politique_base, "/aide");
  ASSERT_TRUE(resolue.ok());
  EXPECT_EQ(resolue.valeur().octets, page);
}

TEST(ResoudreRessource, UnePageSeServEnTexteUtf8) {
  // The stray byte is replaced in the page, which is served as HTML, but passes unchanged in
  // /brut.bin, whose key does not end in ".html".
  TableEssai essai(TableEssai::Fichiers{{"/index.html", "<p>\xC3\xA9t\xC3\xA9 \xFF</p>"},
                                        {"/brut.bin", "\xFF"}});
  EXPECT_EQ(resoudre_ressource(essai.table(), politique_base, "/").valeur().octets,
            "<p>\xC3\xA9t\xC3\xA9 \xEF\xBF\xBD</p>");
  EXPECT_EQ(resoudre_ressource(essai.table(), politique_base, "/brut.bin").valeur().octets, "\xFF");
}

TEST(ResoudreRessource, SansPolitiqueConfigureeAucunEntete) {
  const TableEssai essai = table_du_front_end();
  EXPECT_EQ(resoudre_ressource(essai.table(), std::nullopt, "/").valeur().politique, std::nullopt);
}

TEST(ComposerPolitique, AjouteScriptSrcAvecSelfEtLesEmpreintesDansLOrdre) {
  const TableEssai essai = table_du_front_end();
  EXPECT_EQ(
      composer_politique(politique_base, essai.table(), "/index.html"),
      politique_base + "; script-src 'self' 'sha256-principal' 'sha256-pdf' 'sha256-polices'");
}

TEST(ComposerPolitique, CompleteLesDirectivesExistantes) {
  const std::vector<EmpreinteSource> scripts{{SorteEmpreinte::script, "'sha256-a'"}};
  // 'sha256-a' from the table precedes the page's 'sha256-b', and the /autre.html entry is
  // ignored. The existing 'self' is not repeated, and the extra spaces and empty directives
  // disappear.
  TableEssai essai(
      TableEssai::Fichiers{{"/index.html", page}}, scripts,
      {{"/index.html",
        {{SorteEmpreinte::style, "'sha256-s'"}, {SorteEmpreinte::script, "'sha256-b'"}}},
       {"/autre.html", {{SorteEmpreinte::script, "'sha256-c'"}}}});
  EXPECT_EQ(composer_politique(" script-src  'self' https://x ;style-src 'none';; ", essai.table(),
                               "/index.html"),
            "script-src 'self' https://x 'sha256-a' 'sha256-b'; "
            "style-src 'none' 'self' 'sha256-s'");
}

TEST(ComposerPolitique, SansEmpreinteLaPolitiqueResteLaMeme) {
  TableEssai essai(TableEssai::Fichiers{{"/index.html", page}});
  // With no hash of either kind no directive is created, and the base text is already in
  // written-back form.
  EXPECT_EQ(composer_politique(politique_base, essai.table(), "/index.html"), politique_base);
}

}  // namespace
}  // namespace talmor::host
