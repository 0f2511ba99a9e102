/*
 * Checks the manifest fetch from end to end: the four allowed address prefixes built from the
 * publisher's hosts, the address check against them, the fixed curl argument list, the status
 * parser, the split of curl's output into body and status, the JSON form of the answer, and the
 * whole command run against the curl set up by env_.simuler. Only a refused address makes the
 * command fail. Each curl failure shown here comes back inside a successful JSON answer with
 * status 0.
 */
#include "host/maj/manifeste.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>

#include "host/essais/environnement_essai.h"

namespace talmor::host {
namespace {

// Only the site host feeds the prefixes; the whatsapp host is here so that one case can show it is
// refused.
const HotesEditeur kHotes{.site = "talmor.example", .whatsapp = "wa.me"};
// A full manifest address, made of an allowed prefix followed by a query, which the check lets
// through.
const std::string kUrl =
    "https://www.talmor.example/wp-json/talmor/v2/update/manifest?app=talmor&current=2.2.0"
    "&platform=windows";

TEST(PrefixesManifeste, QuatreAdressesDansLOrdre) {
  EXPECT_EQ(prefixes_manifeste(kHotes),
            (std::vector<std::string>{
                "https://www.talmor.example/wp-json/talmor/v2/update/manifest",
                "https://www.talmor.example/index.php?rest_route=/talmor/v2/update/manifest",
                "https://talmor.example/wp-json/talmor/v2/update/manifest",
                "https://talmor.example/index.php?rest_route=/talmor/v2/update/manifest"}));
}

class DestinationManifeste : public testing::TestWithParam<std::pair<std::string, bool>> {};

TEST_P(DestinationManifeste, AccepteSeulementLesPrefixes) {
  const auto& [url, acceptee] = GetParam();
  auto verification = verifier_destination_manifeste(url, kHotes);
  EXPECT_EQ(verification.ok(), acceptee);
  if (!acceptee) {
    EXPECT_EQ(verification.erreur(), "Destination manifeste non autorisée (NRM-33).");
  }
}

// Matching is by whole prefix and is case-sensitive: anything after a complete prefix passes, as
// the added &a=1 shows. An http scheme, an upper-case path segment, a cut-off path, a leading
// space, an empty address and another host are all refused.
INSTANTIATE_TEST_SUITE_P(
    Cas, DestinationManifeste,
    testing::Values(
        std::pair{kUrl, true},
        std::pair{std::string("https://talmor.example/wp-json/talmor/v2/update/manifest"), true},
        std::pair{std::string(
                      "https://talmor.example/index.php?rest_route=/talmor/v2/update/manifest&a=1"),
                  true},
        std::pair{std::string("http://www.talmor.example/wp-json/talmor/v2/update/manifest"), false},
        std::pair{std::string("https://www.talmor.example/wp-json/talmor/v2/update/MANIFEST"), false},
        std::pair{std::string("https://www.talmor.example/wp-json/talmor/v2/update/"), false},
        std::pair{" " + kUrl, false}, std::pair{std::string(""), false},
        std::pair{std::string("https://wa.me/wp-json/talmor/v2/update/manifest"), false}));

// The -w format appends a line feed and the HTTP code after the body, which is what the output
// reader later splits off. The address comes last and unchanged, after the https-only restrictions
// and --globoff.
TEST(ArgumentsCurlManifeste, SontFixesEtGardentLAdresseIntacte) {
  EXPECT_EQ(arguments_curl_manifeste(kUrl),
            (std::vector<std::string>{"--silent", "--show-error", "--location", "--max-time", "12",
                                      "--user-agent", "TALMOR-App/2.1", "-H",
                                      "Accept: application/json", "-w", "\n%{http_code}",
                                      "--proto", "=https", "--proto-redir", "=https", "--globoff",
                                      kUrl}));
}

class StatutHttp : public testing::TestWithParam<std::pair<std::string, int>> {};

TEST_P(StatutHttp, SeLitOuVautZero) {
  EXPECT_EQ(lire_statut_http(GetParam().first), GetParam().second) << GetParam().first;
}

// "0200" reads as 200 because leading zeros are still digits. "65536" and the twenty-digit value
// exceed 65535 and read as 0 rather than wrapping. A minus, a lone plus or any non-digit character
// also gives 0.
INSTANTIATE_TEST_SUITE_P(Cas, StatutHttp,
                         testing::Values(std::pair{"200", 200}, std::pair{"+404", 404},
                                         std::pair{"0200", 200}, std::pair{"65535", 65535},
                                         std::pair{"65536", 0}, std::pair{"", 0},
                                         std::pair{"+", 0}, std::pair{"-", 0},
                                         std::pair{"-1", 0}, std::pair{"20a", 0},
                                         std::pair{"2 0", 0},
                                         std::pair{"99999999999999999999", 0}));

struct CasSortie {
  ProcessusTermine curl;
  ReponseManifesteHttp attendu;
};

void PrintTo(const CasSortie& cas, std::ostream* sortie) {
  *sortie << cas.curl.code << " " << testing::PrintToString(cas.curl.sortie);
}

class SortieCurlManifeste : public testing::TestWithParam<CasSortie> {};

TEST_P(SortieCurlManifeste, DonneLaReponse) {
  const auto reponse = lire_sortie_curl_manifeste(GetParam().curl);
  EXPECT_EQ(reponse.body, GetParam().attendu.body);
  EXPECT_EQ(reponse.error, GetParam().attendu.error);
  EXPECT_EQ(reponse.status, GetParam().attendu.status);
}

// Worked case: in "  ligne 1\nligne 2\n \n404 " the last line feed leaves "404 " as the status
// text and the rest as the body. Both are trimmed of surrounding whitespace, giving 404 and "ligne
// 1\nligne 2". With no line feed everything is body; a non-digit tail gives status 0. A non-zero
// exit drops the output and keeps the trimmed error text, and invalid bytes are replaced in body
// and error alike.
INSTANTIATE_TEST_SUITE_P(
    Cas, SortieCurlManifeste,
    testing::Values(
        CasSortie{{0, "{\"v\":1}\n\n200", ""}, {"{\"v\":1}", "", 200}},
        // Split at the last line feed: the body keeps its own.
        CasSortie{{0, "  ligne 1\nligne 2\n \n404 ", ""}, {"ligne 1\nligne 2", "", 404}},
        CasSortie{{0, "sans fin de ligne", ""}, {"sans fin de ligne", "", 0}},
        CasSortie{{0, "corps\nabc", ""}, {"corps", "", 0}},
        CasSortie{{0, "", ""}, {"", "", 0}},
        CasSortie{{0, "caf\xC3\xA9 \xFF\n200", ""}, {"caf\xC3\xA9 \xEF\xBF\xBD", "", 200}},
        CasSortie{{6, "reste", "curl: (6) Could not resolve host: x\n"},
                  {"", "curl: (6) Could not resolve host: x", 0}},
        CasSortie{{28, "", ""}, {"", "", 0}},
        CasSortie{{-1, "debut", "\xFE"}, {"", "\xEF\xBF\xBD", 0}}));

// The é inside the body stays as is in the JSON text rather than being escaped.
TEST(ReponseManifesteHttpJson, CompacteEtClesEnOrdre) {
  EXPECT_EQ(en_json({.body = "{\"a\":\"\xC3\xA9\"}", .error = "", .status = 200}),
            R"({"body":"{\"a\":\"é\"}","error":"","status":200})");
}

class FetchManifeste : public testing::Test {
 protected:
  EnvironnementEssai env_;
};

// The empty line before 200 is trimmed from the body. The recorded arguments show that curl
// received exactly the fixed list.
TEST_F(FetchManifeste, LanceCurlUneFoisEtRendSaReponse) {
  env_.simuler("curl", {.sortie = "{\"version\":\"2.3.0\"}\n\n200"});
  auto reponse = verifier_manifeste_maj_http(kUrl, kHotes);
  ASSERT_TRUE(reponse.ok()) << reponse.erreur();
  EXPECT_EQ(reponse.valeur(), R"({"body":"{\"version\":\"2.3.0\"}","error":"","status":200})");
  EXPECT_EQ(env_.arguments_recus("curl"), arguments_curl_manifeste(kUrl));
}

// An HTTP error is still a successful command: the page gets the body and the status and judges
// them itself.
TEST_F(FetchManifeste, ErreurHttpGardeSonCorps) {
  env_.simuler("curl", {.sortie = "introuvable\n404"});
  auto reponse = verifier_manifeste_maj_http(kUrl, kHotes);
  EXPECT_EQ(nlohmann::json::parse(reponse.valeur()),
            nlohmann::json({{"body", "introuvable"}, {"error", ""}, {"status", 404}}));
}

// The timeout leaves no output, so the body is empty and the error is curl's message without its
// final line feed.
TEST_F(FetchManifeste, EchecReseauDonneLeMessageDeCurl) {
  env_.simuler("curl", {.erreurs = "curl: (28) Operation timed out\n", .code = 28});
  auto reponse = verifier_manifeste_maj_http(kUrl, kHotes);
  EXPECT_EQ(reponse.valeur(),
            R"({"body":"","error":"curl: (28) Operation timed out","status":0})");
}

// With no curl on the search path, the launch failure itself becomes the error text, still inside
// a successful answer.
TEST_F(FetchManifeste, CurlAbsent) {
  env_.isoler_path();
  auto reponse = verifier_manifeste_maj_http(kUrl, kHotes);
  EXPECT_EQ(reponse.valeur(),
            R"J({"body":"","error":"curl.exe: No such file or directory (code 2)","status":0})J");
}

// The address check runs first: a host outside the prefixes returns the error, and curl is never
// started, so it records no arguments.
TEST_F(FetchManifeste, AdresseRefuseeNeLancePasCurl) {
  env_.simuler("curl");
  auto reponse = verifier_manifeste_maj_http("https://ailleurs.example/wp-json/talmor/v2/update/"
                                             "manifest",
                                             kHotes);
  ASSERT_FALSE(reponse.ok());
  EXPECT_EQ(reponse.erreur(), "Destination manifeste non autorisée (NRM-33).");
  EXPECT_EQ(env_.arguments_recus("curl"), std::nullopt);
}

}  // namespace
}  // namespace talmor::host
