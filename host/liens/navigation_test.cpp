/*
 * Checks which addresses count as the page's own, the permission decisions together with the owner
 * origin each one leaves behind, and when a failed load gives way to the unreachable page.
 */
#include "host/liens/navigation.h"

#include <gtest/gtest.h>

namespace talmor::host {
namespace {

TEST(AdresseDeLApplication, SeulesLesAdressesDeLOrigineDeLaPage) {
  // Accepted: the origin with or without a path or query, its blob: form, and the two about:
  // frames.
  for (const char* admise : {"talmor://localhost", "talmor://localhost/", "talmor://localhost/a?b",
                             "blob:talmor://localhost/123", "about:blank", "about:srcdoc"}) {
    EXPECT_TRUE(adresse_de_l_application(admise)) << admise;
  }
  // Refused: a host that only begins like the origin, another host or scheme, a blob: of another
  // origin, data: URLs, other about: pages, and the empty string.
  for (const char* refusee : {"talmor://localhost.evil/", "talmor://autre/", "https://localhost/",
                              "blob:https://a/1", "data:text/html,x", "about:config", ""}) {
    EXPECT_FALSE(adresse_de_l_application(refusee)) << refusee;
  }
}

constexpr const char* page = "talmor://localhost/index.html";
constexpr const char* patron = "http://192.168.1.10:47820/rejoindre-equipe";
constexpr const char* autre_patron = "http://192.168.1.11:47820/";

// origine_patron is the origin stored before the call, and origine_patron_apres is the value it
// must hold afterwards.
struct CasNavigation {
  const char* nom;
  const char* origine_patron;  // chosen before this navigation
  const char* courante;        // nullptr: nothing loaded yet
  const char* adresse;
  bool permise;
  const char* origine_patron_apres;
};

class NavigationPermise : public testing::TestWithParam<CasNavigation> {};

TEST_P(NavigationPermise, DecideEtRetientLePostePatron) {
  const CasNavigation& cas = GetParam();
  Navigation navigation{cas.origine_patron, "talmor://localhost/?poste-patron-injoignable=1"};
  // A null courante becomes std::nullopt, the state before the first load.
  const auto courante = cas.courante ? std::optional<std::string_view>(cas.courante) : std::nullopt;
  EXPECT_EQ(navigation_permise(navigation, cas.adresse, courante), cas.permise);
  EXPECT_EQ(navigation.origine_patron, cas.origine_patron_apres);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, NavigationPermise,
    testing::Values(
        CasNavigation{"PremierChargement", "", nullptr, page, true, ""},
        CasNavigation{"DansLaPage", "", page, "talmor://localhost/aide", true, ""},
        CasNavigation{"PageVersPatron", "", page, patron, true, "http://192.168.1.10:47820"},
        CasNavigation{"PageVersAutrePatron", "http://192.168.1.10:47820", page, autre_patron, true,
                      "http://192.168.1.11:47820"},
        CasNavigation{"DansLePatron", "http://192.168.1.10:47820", patron,
                      "http://192.168.1.10:47820/assets/x.js", true, "http://192.168.1.10:47820"},
        CasNavigation{"PatronVersPage", "http://192.168.1.10:47820", patron, page, true,
                      "http://192.168.1.10:47820"},
        CasNavigation{"PatronVersAutrePatron", "http://192.168.1.10:47820", patron, autre_patron,
                      false, "http://192.168.1.10:47820"},
        CasNavigation{"PatronNonChoisi", "", patron, patron, false, ""},
        CasNavigation{"PatronSansPageCourante", "", nullptr, patron, false, ""},
        CasNavigation{"PageVersInternet", "", page, "https://exemple.invalid/", false, ""},
        CasNavigation{"PatronVersInternet", "http://192.168.1.10:47820", patron,
                      "http://8.8.8.8:47820/", false, "http://192.168.1.10:47820"}),
    [](const auto& info) { return std::string(info.param.nom); });

// Only the stored origin gives way to the unreachable page. Another owner, the program's page, and
// any address when no origin is stored do not.
TEST(PageInjoignable, SeulLePostePatronChoisiCedeLaPlace) {
  const Navigation choisi{"http://192.168.1.10:47820", "talmor://localhost/?x=1"};
  EXPECT_TRUE(remplacer_par_page_injoignable(choisi, patron));
  EXPECT_FALSE(remplacer_par_page_injoignable(choisi, autre_patron));
  EXPECT_FALSE(remplacer_par_page_injoignable(choisi, page));
  EXPECT_FALSE(remplacer_par_page_injoignable(Navigation{}, patron));
}

}  // namespace
}  // namespace talmor::host
