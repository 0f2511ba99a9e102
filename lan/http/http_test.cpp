/*
 * Exercises the socket-free HTTP helpers with fixed inputs: percent-decoding, query parameters,
 * Content-Length parsing, the request header section, the JSON body guard and the answer text.
 * Parameterised suites keep one row per input and expected output. The helper `entete` wraps extra
 * header lines in a minimal GET request line and the closing blank line, so each header test
 * writes only the lines it checks.
 */
#include "lan/http/http.h"

#include <gtest/gtest.h>

namespace talmor::lan {
namespace {

// One input to decode and the exact bytes expected.
struct Paire {
  std::string entree;
  std::string attendu;
};

class DecodagePourcentTest : public testing::TestWithParam<Paire> {};
TEST_P(DecodagePourcentTest, Decode) {
  EXPECT_EQ(decoder_pourcent(GetParam().entree), GetParam().attendu);
}
// Incomplete or non-hex escapes ("/fin%4", "%", "%zz1") stay as written. Bytes forming invalid
// UTF-8, such as "%FF" or the truncated "%e2%82", come back as one U+FFFD. "%00" yields a real NUL
// byte, hence the string built with an explicit length of 2.
INSTANTIATE_TEST_SUITE_P(Cas, DecodagePourcentTest,
                         testing::Values(Paire{"/api/wifi/in%66o", "/api/wifi/info"},
                                         Paire{"/a+b", "/a b"}, Paire{"%2B", "+"},
                                         Paire{"/fin%4", "/fin%4"}, Paire{"%", "%"},
                                         Paire{"%zz1", "%zz1"}, Paire{"%41%", "A%"},
                                         Paire{"caf%C3%A9", "café"}, Paire{"%FF", "\xEF\xBF\xBD"},
                                         Paire{"%e2%82", "\xEF\xBF\xBD"},
                                         Paire{"%00x", std::string("\0x", 2)}));

// A raw query, the parameter name looked up and the decoded value expected.
struct CasParametre {
  std::string requete, nom, attendu;
};
class ParametreRequeteTest : public testing::TestWithParam<CasParametre> {};
TEST_P(ParametreRequeteTest, PremierePaireDuNom) {
  EXPECT_EQ(parametre_requete(GetParam().requete, GetParam().nom), GetParam().attendu);
}
// The rows show that the first matching pair wins and a bare name without '=' is skipped. Names
// match case-sensitively and without decoding, so "Identifiant" and "id%65ntifiant" miss. A value
// keeps any later '=' ("a=1=2"), and '+' in a value becomes a space.
INSTANTIATE_TEST_SUITE_P(
    Cas, ParametreRequeteTest,
    testing::Values(CasParametre{"a=1&identifiant=caf%C3%A9&identifiant=x", "identifiant", "café"},
                    CasParametre{"identifiant", "identifiant", ""},
                    CasParametre{"identifiant&identifiant=b", "identifiant", "b"},
                    CasParametre{"Identifiant=a", "identifiant", ""},
                    CasParametre{"id%65ntifiant=a", "identifiant", ""},
                    CasParametre{"a=1=2", "a", "1=2"}, CasParametre{"", "a", ""},
                    CasParametre{"a=x+y", "a", "x y"}));

// A name with no '=' counts as absent, while "b=" is present with an empty value;
// parametre_requete alone would give "" for both.
TEST(ParametreRequeteTest, AbsentOuVide) {
  EXPECT_EQ(parametre_requete_present("a=1", "b"), std::nullopt);
  EXPECT_EQ(parametre_requete_present("b", "b"), std::nullopt);
  EXPECT_EQ(parametre_requete_present("a=1&b=", "b"), "");
  EXPECT_EQ(parametre_requete_present("b=2-x", "b"), "2-x");
}

struct CasLongueur {
  std::string valeur;
  std::uint64_t attendu;
};
class LongueurContenuTest : public testing::TestWithParam<CasLongueur> {};
TEST_P(LongueurContenuTest, Lit) {
  EXPECT_EQ(lire_longueur_contenu(GetParam().valeur), GetParam().attendu) << GetParam().valeur;
}
// Signs other than one leading '+', inner spaces or letters give 0. So does a 20-digit value past
// 64 bits. The largest 64-bit value and anything from 4194304 up are capped at contenu_max, which
// is itself kept.
INSTANTIATE_TEST_SUITE_P(Formes, LongueurContenuTest,
                         testing::Values(CasLongueur{"12", 12}, CasLongueur{"+12", 12},
                                         CasLongueur{"-1", 0}, CasLongueur{"12a", 0},
                                         CasLongueur{"", 0}, CasLongueur{"+", 0},
                                         CasLongueur{"-", 0}, CasLongueur{"1 2", 0},
                                         CasLongueur{"99999999999999999999", 0},
                                         CasLongueur{"18446744073709551615", contenu_max},
                                         CasLongueur{"5000000", 4'194'304},
                                         CasLongueur{"4194304", 4'194'304}));

// Wraps header lines in a minimal request so only those lines vary; the trailing "\r\n" closes the
// section.
std::optional<RequeteWifi> entete(const std::string& lignes) {
  return analyser_entete("GET / HTTP/1.1\r\n" + lignes + "\r\n");
}

TEST(EnteteTest, LigneDeRequeteEtCibleDecodee) {
  // The path is decoded ("in%66o" becomes "info") while the query keeps "%41" raw.
  auto r = analyser_entete("GET /api/wifi/in%66o?x=1&y=%41 HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->methode, "GET");
  EXPECT_EQ(r->chemin, "/api/wifi/info");
  EXPECT_EQ(r->requete, "x=1&y=%41") << "la requête reste brute";
  // A lowercase method is kept as sent; several spaces separate it from the target, a missing
  // version is accepted, and a lone "?" leaves an empty query.
  auto sans_version = analyser_entete("options   /x?\r\n\r\n");
  ASSERT_TRUE(sans_version);
  EXPECT_EQ(sans_version->methode, "options");
  EXPECT_EQ(sans_version->chemin, "/x");
  EXPECT_EQ(sans_version->requete, "");
}

TEST(EnteteTest, LigneDeRequeteIncompleteRefusee) {
  // Covers a method with no target, an empty first line, a first line of only spaces, and an empty
  // section; each must give nothing.
  for (const char* section : {"GET\r\n\r\n", "\r\n\r\n", "   \r\nHost: x\r\n\r\n", ""}) {
    EXPECT_FALSE(analyser_entete(section)) << section;
  }
}

TEST(EnteteTest, JetonBearer) {
  struct Cas {
    std::string lignes;
    std::string jeton;
  };
  // Spaces around the token are trimmed, "BEARER" and "Basic" give no token, and a later valid
  // bearer replaces an earlier one. A later Basic keeps the earlier token, and a header that only
  // ends in "Authorization" is ignored.
  for (const Cas& cas : std::vector<Cas>{
           {"Authorization: Bearer  abc \r\n", "abc"},
           {"authorization: bearer xyz\r\n", "xyz"},
           {"AUTHORIZATION: Bearer up\r\n", "up"},
           {"Authorization: BEARER abc\r\n", ""},
           {"Authorization: Basic abc\r\n", ""},
           {"Authorization: Bearer\r\n", ""},
           {"Authorization: Bearer a\r\nAuthorization: Bearer b\r\n", "b"},
           {"Authorization: Bearer a\r\nAuthorization: Basic b\r\n", "a"},
           {"X-Authorization: Bearer a\r\n", ""},
       }) {
    auto r = entete(cas.lignes);
    ASSERT_TRUE(r) << cas.lignes;
    EXPECT_EQ(r->jeton, cas.jeton) << cas.lignes;
  }
}

TEST(EnteteTest, ContentLengthEnToutesCassesLaDerniereGagne) {
  // Header names match in any case. The last Content-Length wins even when invalid, which gives 0,
  // and Transfer-Encoding is not read at all.
  EXPECT_EQ(entete("CONTENT-LENGTH: 7\r\n")->longueur_contenu, 7u);
  EXPECT_EQ(entete("Content-Length: 7\r\ncontent-length:  +9 \r\n")->longueur_contenu, 9u);
  EXPECT_EQ(entete("Content-Length: 7\r\nContent-Length: x\r\n")->longueur_contenu, 0u);
  EXPECT_EQ(entete("Transfer-Encoding: chunked\r\n")->longueur_contenu, 0u);
}

TEST(EnteteTest, EncodagesAcceptesLeDernierGagne) {
  // The value is trimmed and stored unparsed; a later Accept-Encoding, whatever its case, replaces
  // an earlier one.
  EXPECT_EQ(entete("")->encodages_acceptes, "");
  EXPECT_EQ(entete("accept-encoding:  gzip, br \r\n")->encodages_acceptes, "gzip, br");
  EXPECT_EQ(entete("Accept-Encoding: br\r\nACCEPT-ENCODING: gzip\r\n")->encodages_acceptes, "gzip");
}

TEST(EnteteTest, OctetsInvalidesEtLignesSansDeuxPoints) {
  // "\xC3\x28" is an invalid pair that becomes U+FFFD followed by '('. Lines end in bare LF, a
  // line without a colon is skipped, and a header named by an invalid byte is read but matches
  // nothing.
  auto r = analyser_entete(
      "GET /\xC3\x28\xFF HTTP/1.1\nsans deux points\n\xFF: \xFE\nContent-Length: 3\n\n");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->chemin, "/\xEF\xBF\xBD(\xEF\xBF\xBD");
  EXPECT_EQ(r->longueur_contenu, 3u) << "LF seul accepté comme fin de ligne";
}

TEST(EnteteTest, FinDEntete) {
  // The body starts at offset 18. "\r\n\n\r\n" and a truncated "\r\n\r" contain no CR LF CR LF and
  // give nothing.
  EXPECT_EQ(fin_entete("GET / HTTP/1.1\r\n\r\nabc"), 18u);
  EXPECT_FALSE(fin_entete("GET / HTTP/1.1\r\n\n\r\n"));
  EXPECT_FALSE(fin_entete("\r\n\r"));
}

TEST(CorpsJsonTest, ValeurOuObjetVide) {
  // An empty body, trailing text after a valid value, or invalid UTF-8 inside a string all give an
  // empty object; a top-level array is accepted as it is.
  EXPECT_EQ(lire_corps_json(""), Json::object());
  EXPECT_EQ(lire_corps_json("{\"a\":1} x"), Json::object());
  EXPECT_EQ(lire_corps_json("{\"a\":\"\xFF\"}"), Json::object()) << "UTF-8 invalide";
  EXPECT_EQ(lire_corps_json("[1]"), Json::array({1}));
  EXPECT_EQ(lire_corps_json(" {\"a\":[true]} ")["a"][0], true);
}

TEST(CorpsJsonTest, ProfondeurLimitee) {
  // Builds n opening brackets followed by n closing ones: a valid array nested n deep.
  auto imbrique = [](int n) { return std::string(n, '[') + std::string(n, ']'); };
  // Exactly profondeur_json_max levels parse, one more is refused, and a million open brackets are
  // refused by the scan alone.
  EXPECT_TRUE(lire_corps_json(imbrique(profondeur_json_max)).is_array());
  EXPECT_EQ(lire_corps_json(imbrique(profondeur_json_max + 1)), Json::object());
  EXPECT_EQ(lire_corps_json(std::string(1'000'000, '[')), Json::object());
  // Brackets inside texts, escaped quotes included, are not nesting.
  const std::string texte = "{\"a\":\"\\\"" + std::string(200, '[') + "\"}";
  EXPECT_TRUE(lire_corps_json(texte).contains("a"));
}

TEST(ReponseTest, JsonCompactClesTrieesSansException) {
  // The invalid byte comes out as U+FFFD, and the keys are written in ascending order although
  // given as z, a, ok.
  Json v = {{"z", 1}, {"a", "\xFF"}, {"ok", true}};
  EXPECT_EQ(json_compact(v), "{\"a\":\"\xEF\xBF\xBD\",\"ok\":true,\"z\":1}");
  ReponseHttp r = reponse_erreur(404, "Introuvable.");
  EXPECT_EQ(r.statut, 404);
  EXPECT_EQ(r.type_contenu, "application/json; charset=utf-8");
  EXPECT_EQ(r.corps, "{\"erreur\":\"Introuvable.\",\"ok\":false}");
}

TEST(ReponseTest, EnteteFixe) {
  // With no coding the Content-Encoding line is absent. With "br" it sits between Content-Type and
  // Content-Length, and the fixed CORS, no-store and close lines follow in both.
  EXPECT_EQ(entete_reponse(204, "text/plain", 0),
            "HTTP/1.1 204 No Content\r\n"
            "Content-Type: text/plain\r\n"
            "Content-Length: 0\r\n"
            "Access-Control-Allow-Origin: *\r\n"
            "Access-Control-Allow-Methods: GET, POST, OPTIONS\r\n"
            "Access-Control-Allow-Headers: Content-Type, Authorization\r\n"
            "Cache-Control: no-store\r\n"
            "Connection: close\r\n\r\n");
  EXPECT_EQ(entete_reponse(200, "application/json", 12, "br"),
            "HTTP/1.1 200 OK\r\n"
            "Content-Type: application/json\r\n"
            "Content-Encoding: br\r\n"
            "Content-Length: 12\r\n"
            "Access-Control-Allow-Origin: *\r\n"
            "Access-Control-Allow-Methods: GET, POST, OPTIONS\r\n"
            "Access-Control-Allow-Headers: Content-Type, Authorization\r\n"
            "Cache-Control: no-store\r\n"
            "Connection: close\r\n\r\n");
}

TEST(ReponseTest, RaisonsParStatut) {
  // Every listed status gets its own reason, while 500 and the unlisted 302 both fall to "Internal
  // Server Error".
  const std::vector<std::pair<int, std::string>> cas = {{200, "OK"},
                                                        {204, "No Content"},
                                                        {400, "Bad Request"},
                                                        {401, "Unauthorized"},
                                                        {403, "Forbidden"},
                                                        {404, "Not Found"},
                                                        {405, "Method Not Allowed"},
                                                        {409, "Conflict"},
                                                        {503, "Service Unavailable"},
                                                        {500, "Internal Server Error"},
                                                        {302, "Internal Server Error"}};
  for (const auto& [statut, raison] : cas) {
    EXPECT_EQ(raison_http(static_cast<std::uint16_t>(statut)), raison) << statut;
  }
}

}  // namespace
}  // namespace talmor::lan
