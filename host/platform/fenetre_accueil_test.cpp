// The owner's first start in the real window, under Xvfb: the setup wizard
// shows, the owner is created, and after a restart of the program the store
// is still there and the PIN lock asks for the code.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "commun/essais/dossier_essai.h"
#include "host/essais/page_essai.h"

namespace talmor::host {
namespace {

namespace fs = std::filesystem;

TEST(FenetreAccueil, PremierDemarrageAssistantPuisVerrouApresRedemarrage) {
  const commun::essai::DossierEssai dossier("talmor-accueil");
  const fs::path& donnees = dossier.chemin();
  {
    PageEssai page(donnees);
    ASSERT_TRUE(page.attendre_chargement());
    ASSERT_EQ(page.executer(attendre("[data-testid=assistant-initialisation]")), (Issue{false, "true"}));
    EXPECT_EQ(page.executer("return document.querySelector('[data-testid=champ-identifiant]').value;"),
              (Issue{false, "\"proprietaire\""}));
    EXPECT_EQ(page.executer(std::string(kSaisir) +
                            "saisir('[data-testid=champ-identifiant]', 'Awa');"
                            "saisir('[data-testid=champ-pin]', '246810');"
                            "document.querySelector('[data-testid=bouton-creer-proprietaire]').click();"
                            "return true;"),
              (Issue{false, "true"}));
    ASSERT_EQ(page.executer(attendre("[data-testid=accueil]")), (Issue{false, "true"}));
  }
  {
    // A new start of the program: a new page session, the same store.
    PageEssai page(donnees);
    ASSERT_TRUE(page.attendre_chargement());
    ASSERT_EQ(page.executer(attendre("[data-testid=ecran-connexion]")), (Issue{false, "true"}));
    EXPECT_EQ(page.executer("return document.querySelector('[data-testid=login-identifiant]').value;"),
              (Issue{false, "\"Awa\""}));
    EXPECT_EQ(page.executer("return document.querySelector('[data-testid=assistant-initialisation]');"),
              (Issue{false, "null"}));
  }
}

}  // namespace
}  // namespace talmor::host
