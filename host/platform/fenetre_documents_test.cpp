// A module's PDF saved from the module screen in the real window, under Xvfb,
// with a throw-away HOME: the file lands under HOME/Documents and carries the
// module's records.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/platform/environnement_essai.h"
#include "host/platform/page_essai.h"
#include "host/platform/processus.h"

namespace talmor::host {
namespace {

namespace fs = std::filesystem;

const Issue kVrai{false, "true"};

// Clicks the first button whose text holds `texte`; gives whether there was one.
std::string cliquer_bouton(const std::string& texte) {
  return "const bouton = Array.from(document.querySelectorAll('button'))"
         "  .find((b) => b.textContent.includes('" + texte + "'));"
         "if (!bouton) return false; bouton.click(); return true;";
}

// The PDF files saved anywhere under `dossier`.
std::vector<fs::path> pdf_sous(const fs::path& dossier) {
  std::vector<fs::path> trouves;
  if (!fs::exists(dossier)) return trouves;
  for (const auto& entree : fs::recursive_directory_iterator(dossier)) {
    if (entree.is_regular_file() && entree.path().extension() == ".pdf") trouves.push_back(entree.path());
  }
  return trouves;
}

TEST(FenetreDocuments, LePdfDeLaListeDUnModuleEstEnregistreSousDocuments) {
  EnvironnementEssai env;
  // Saving never opens the file; a fake opener makes sure nothing would.
  env.simuler("xdg-open");
  PageEssai page(env.racine() / "vue");
  ASSERT_TRUE(page.attendre_chargement());

  ASSERT_EQ(page.executer(attendre("[data-testid=assistant-initialisation]")), kVrai);
  ASSERT_EQ(page.executer(std::string(kSaisir) +
                          "saisir('[data-testid=champ-identifiant]', 'Awa');"
                          "saisir('[data-testid=champ-pin]', '246810');"
                          "document.querySelector('[data-testid=bouton-creer-proprietaire]').click();"
                          "return true;"),
            kVrai);
  ASSERT_EQ(page.executer(attendre("[data-testid=charger-exemples-accueil]")), kVrai);
  ASSERT_EQ(page.executer("document.querySelector('[data-testid=charger-exemples-accueil]').click();"
                          "for (let i = 0; i < 200 && document.querySelector('[data-testid=charger-exemples-accueil]'); i++)"
                          "  await new Promise((ok) => setTimeout(ok, 50));"
                          "return !document.querySelector('[data-testid=charger-exemples-accueil]');"),
            kVrai);

  // The sales module, its list preview, and "Enregistrer PDF".
  ASSERT_EQ(page.executer("document.querySelector('[data-testid=nav-module5]').click(); return true;"), kVrai);
  ASSERT_EQ(page.executer(attendre(".talmor-table tbody tr[data-ligne]")), kVrai);
  ASSERT_EQ(page.executer(cliquer_bouton("PDF / Imprimer la liste")), kVrai);
  ASSERT_EQ(page.executer(attendre("[data-testid=apercu-telecharger-pdf]")), kVrai);
  const Issue statut = page.executer(
      "document.querySelector('[data-testid=apercu-telecharger-pdf]').click();"
      "const statut = () => document.querySelector('.talmor-doc-v-status')?.textContent ?? '';"
      "for (let i = 0; i < 600 && !statut().includes('(Paysage (A4 horizontal))'); i++)"
      "  await new Promise((ok) => setTimeout(ok, 50));"
      "return statut();",
      std::chrono::seconds(60));
  ASSERT_FALSE(statut.rejet) << statut.valeur;

  const fs::path documents = env.profil() / "Documents";
  const auto fichiers = pdf_sous(documents);
  ASSERT_EQ(fichiers.size(), 1u) << "statut : " << statut.valeur;
  const fs::path& pdf = fichiers.front();
  EXPECT_EQ(pdf.parent_path().parent_path(), documents);
  EXPECT_TRUE(pdf.filename().string().starts_with("module5-landscape-")) << pdf;
  // The viewer's status line tells where the file went.
  EXPECT_NE(statut.valeur.find("Fichier enregistré dans : " + pdf.string()), std::string::npos) << statut.valeur;
  EXPECT_TRUE(lire_fichier(pdf).starts_with("%PDF-"));

  auto texte = executer_programme("pdftotext", {"-layout", pdf.string(), "-"}, {});
  ASSERT_TRUE(texte.ok()) << texte.erreur();
  ASSERT_EQ(texte.valeur().code, 0) << texte.valeur().erreurs;
  for (const char* bordereau : {"VAG-2026-091", "VAG-2026-092", "VAG-2026-093"}) {
    EXPECT_NE(texte.valeur().sortie.find(bordereau), std::string::npos) << bordereau;
  }
  EXPECT_NE(texte.valeur().sortie.find("TOTAL (3)"), std::string::npos) << texte.valeur().sortie;
  EXPECT_FALSE(env.arguments_recus("xdg-open").has_value());
}

}  // namespace
}  // namespace talmor::host
