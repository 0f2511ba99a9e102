/*
 * Checks which URLs reach a simulated xdg-open when the hosts are fixed, and how launch failures
 * are reported.
 */
#include "host/liens/lien_externe.h"

#include <gtest/gtest.h>

#include "host/essais/environnement_essai.h"

namespace talmor::host {
namespace {

using namespace std::chrono_literals;

// Fixed hosts keep the cases independent of the configured ones; only the last test uses the
// configured hosts.
const HotesEditeur kHotes{.site = "talmor.example", .whatsapp = "wa.me"};

TEST(PrefixesLiensExternes, SontWhatsappPuisLeSiteAvecWww) {
  EXPECT_EQ(prefixes_liens_externes(kHotes),
            (std::vector<std::string>{"https://wa.me/", "https://www.talmor.example/"}));
}

class LienExterne : public testing::Test {
 protected:
  void SetUp() override { env_.simuler("xdg-open"); }
  EnvironnementEssai env_;
};

class LienAccepte : public LienExterne, public testing::WithParamInterface<std::string> {};

TEST_P(LienAccepte, EstOuvertTelQuelEnUnSeulArgument) {
  ASSERT_TRUE(ouvrir_url_externe(GetParam(), kHotes).ok());
  EXPECT_EQ(env_.arguments_recus("xdg-open", 5s), std::vector<std::string>{GetParam()});
}

// Accepted URLs reach the opener as one unchanged argument: percent escapes, shell characters and
// a 2000-character tail are neither altered nor split.
INSTANTIATE_TEST_SUITE_P(
    Cas, LienAccepte,
    testing::Values("https://wa.me/22507000000?text=Bonjour%20%C3%A9quipe%0AR%C3%A9colte%20"
                    "%26%20ventes%20%7C%20%25%20%5E" + std::string(2000, 'x'),
                    "https://wa.me/", "https://www.talmor.example/",
                    "https://www.talmor.example/aide?a=1&b=$(id)|x"));

class LienRefuse : public LienExterne, public testing::WithParamInterface<std::string> {};

TEST_P(LienRefuse, NeLanceRien) {
  auto ouverture = ouvrir_url_externe(GetParam(), kHotes);
  ASSERT_FALSE(ouverture.ok());
  EXPECT_EQ(ouverture.erreur(),
            "Lien externe non autorisé : seuls WhatsApp et le site de l'éditeur s'ouvrent.");
  EXPECT_EQ(env_.arguments_recus("xdg-open", 200ms), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Cas, LienRefuse,
                         testing::Values("", "http://wa.me/225", "HTTPS://wa.me/225",
                                         "https://WA.ME/225", " https://wa.me/225",
                                         "https://wa.me", "https://wa.me.pirate.example/",
                                         "https://talmor.example/", "https://www.talmor.example",
                                         "file:///etc/passwd", "https://evil.example/https://wa.me/"));

// With xdg-open removed from an isolated PATH, starting it fails, and the system message follows
// the French prefix.
TEST_F(LienExterne, OuvreurImpossibleADemarrer) {
  env_.isoler_path();
  std::filesystem::remove(env_.programmes() / "xdg-open");
  auto ouverture = ouvrir_url_externe("https://wa.me/1", kHotes);
  ASSERT_FALSE(ouverture.ok());
  EXPECT_EQ(ouverture.erreur(),
            "Ouverture externe impossible : No such file or directory (code 2)");
}

// Only a failure to start is reported; the opener's own exit code 3 still counts as success.
TEST_F(LienExterne, UnEchecDansLOuvreurNEstPasVu) {
  env_.simuler("xdg-open", {.code = 3});
  EXPECT_TRUE(ouvrir_url_externe("https://wa.me/1", kHotes).ok());
}

TEST_F(LienExterne, LesHotesConfiguresSontCeuxDuFrontEnd) {
  EXPECT_EQ(hotes_configures().site, TALMOR_HOTE_SITE_EDITEUR);
  EXPECT_EQ(hotes_configures().whatsapp, TALMOR_HOTE_WHATSAPP);
  // Adjacent string literals join the macro into one URL, so this call uses the default hosts
  // argument.
  EXPECT_TRUE(ouvrir_url_externe("https://" TALMOR_HOTE_WHATSAPP "/1?text=x").ok());
}

}  // namespace
}  // namespace talmor::host
