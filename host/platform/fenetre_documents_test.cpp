// A module's PDF saved from the module screen in the real window, under Xvfb,
// with a throw-away HOME: the file lands under HOME/Documents and carries the
// module's records.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtk/gtkunixprint.h>

#include "host/essais/environnement_essai.h"
#include "host/essais/page_essai.h"
#include "host/platform/processus.h"

namespace talmor::host {
namespace {

namespace fs = std::filesystem;

// The answer of a page script that returned true without being rejected.
const Issue kVrai{false, "true"};

// Clicks the first button whose text holds `texte`; gives whether there was one.
std::string cliquer_bouton(const std::string& texte) {
  // `texte` is spliced unescaped into a single-quoted JavaScript string, so it must hold no quote
  // or backslash.
  return "const bouton = Array.from(document.querySelectorAll('button'))"
         "  .find((b) => b.textContent.includes('" + texte + "'));"
         "if (!bouton) return false; bouton.click(); return true;";
}

// The PDF files saved anywhere under `dossier`.
std::vector<fs::path> pdf_sous(const fs::path& dossier) {
  std::vector<fs::path> trouves;
  // A missing folder gives an empty list; the recursive iterator would throw on it.
  if (!fs::exists(dossier)) return trouves;
  for (const auto& entree : fs::recursive_directory_iterator(dossier)) {
    if (entree.is_regular_file() && entree.path().extension() == ".pdf") trouves.push_back(entree.path());
  }
  return trouves;
}

// The owner created through the setup wizard, the samples loaded, and the
// sales module's list on screen.
void ouvrir_les_ventes_du_proprietaire(PageEssai& page) {
  ASSERT_TRUE(page.attendre_chargement());
  ASSERT_EQ(page.executer(attendre("[data-testid=assistant-initialisation]")), kVrai);
  ASSERT_EQ(page.executer(std::string(kSaisir) +
                          "saisir('[data-testid=champ-identifiant]', 'Awa');"
                          "saisir('[data-testid=champ-pin]', '246810');"
                          "document.querySelector('[data-testid=bouton-creer-proprietaire]').click();"
                          "return true;"),
            kVrai);
  // The samples button appears only once the owner exists and the home screen shows.
  ASSERT_EQ(page.executer(attendre("[data-testid=charger-exemples-accueil]")), kVrai);
  // Clicks once, then polls up to 200 times 50 ms, about 10 s; the samples count as loaded when
  // their button has gone, and the script returns whether it went.
  ASSERT_EQ(page.executer("document.querySelector('[data-testid=charger-exemples-accueil]').click();"
                          "for (let i = 0; i < 200 && document.querySelector('[data-testid=charger-exemples-accueil]'); i++)"
                          "  await new Promise((ok) => setTimeout(ok, 50));"
                          "return !document.querySelector('[data-testid=charger-exemples-accueil]');"),
            kVrai);
  ASSERT_EQ(page.executer("document.querySelector('[data-testid=nav-module5]').click(); return true;"), kVrai);
  // At least one data row in the table means the sales list has its records.
  ASSERT_EQ(page.executer(attendre(".talmor-table tbody tr[data-ligne]")), kVrai);
}

TEST(FenetreDocuments, LePdfDeLaListeDUnModuleEstEnregistreSousDocuments) {
  EnvironnementEssai env;
  // Saving never opens the file; a fake opener makes sure nothing would.
  env.simuler("xdg-open");
  PageEssai page(env.racine() / "vue");
  ouvrir_les_ventes_du_proprietaire(page);
  // An ASSERT inside the helper only leaves the helper, so the test stops here on its fatal
  // failure.
  if (HasFatalFailure()) return;

  // The list preview, and "Enregistrer PDF".
  ASSERT_EQ(page.executer(cliquer_bouton("PDF / Imprimer la liste")), kVrai);
  ASSERT_EQ(page.executer(attendre("[data-testid=apercu-telecharger-pdf]")), kVrai);
  // Polls up to 600 times 50 ms, about 30 s, for the landscape label in the status line and
  // returns the status either way; the 60 s limit leaves the script's own loop to end first.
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
  // Exactly one PDF: the save wrote a single file, and the status is shown if not.
  ASSERT_EQ(fichiers.size(), 1u) << "statut : " << statut.valeur;
  const fs::path& pdf = fichiers.front();
  // The file sits one folder below Documents, not directly in it.
  EXPECT_EQ(pdf.parent_path().parent_path(), documents);
  EXPECT_TRUE(pdf.filename().string().starts_with("module5-landscape-")) << pdf;
  // The viewer's status line tells where the file went.
  EXPECT_NE(statut.valeur.find("Fichier enregistré dans : " + pdf.string()), std::string::npos) << statut.valeur;
  EXPECT_TRUE(lire_fichier(pdf).starts_with("%PDF-"));

  // `-layout` keeps the columns on one line and `-` sends the text to standard output, where the
  // three sample slips and the total row are looked for.
  auto texte = executer_programme("pdftotext", {"-layout", pdf.string(), "-"}, {});
  ASSERT_TRUE(texte.ok()) << texte.erreur();
  ASSERT_EQ(texte.valeur().code, 0) << texte.valeur().erreurs;
  for (const char* bordereau : {"VAG-2026-091", "VAG-2026-092", "VAG-2026-093"}) {
    EXPECT_NE(texte.valeur().sortie.find(bordereau), std::string::npos) << bordereau;
  }
  EXPECT_NE(texte.valeur().sortie.find("TOTAL (3)"), std::string::npos) << texte.valeur().sortie;
  // No opener call at all: the fake got no arguments.
  EXPECT_FALSE(env.arguments_recus("xdg-open").has_value());
}

// Stands in for the user at the print dialog. The window's own print setup
// has run first; this keeps it, presets GTK's file printer, and lets the
// window open its dialog on the frame it prints, then presses "Imprimer" in
// it as soon as the printer is chosen.
struct ImpressionFichier {
  // The file URI the file printer writes to; finie is set by the operation's finished signal and
  // erreur by its failed signal.
  std::string adresse;
  bool finie = false;
  std::string erreur;
};

// Runs every 100 ms from a GLib timeout: presses OK on each visible print dialog that already has
// a printer selected, then removes itself; until such a dialog exists it keeps polling.
gboolean valider_dialogue(gpointer) {
  GList* fenetres = gtk_window_list_toplevels();
  bool valide = false;
  for (GList* f = fenetres; f; f = f->next) {
    if (GTK_IS_PRINT_UNIX_DIALOG(f->data) && gtk_widget_get_visible(GTK_WIDGET(f->data)) &&
        gtk_print_unix_dialog_get_selected_printer(GTK_PRINT_UNIX_DIALOG(f->data))) {
      gtk_dialog_response(GTK_DIALOG(f->data), GTK_RESPONSE_OK);
      valide = true;
    }
  }
  g_list_free(fenetres);
  return valide ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

// Handler of the view's print signal: it starts from a copy of the operation's current settings,
// so the orientation the window set is kept, and changes only the printer, format and output URI.
// Returning FALSE lets the default handling go on and show the dialog.
gboolean imprimer_dans_fichier(WebKitWebView*, WebKitPrintOperation* operation, gpointer donnees) {
  auto* impression = static_cast<ImpressionFichier*>(donnees);
  GtkPrintSettings* avant = webkit_print_operation_get_print_settings(operation);
  GtkPrintSettings* reglages = avant ? gtk_print_settings_copy(avant) : gtk_print_settings_new();
  gtk_print_settings_set_printer(reglages, "Print to File");
  gtk_print_settings_set(reglages, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(reglages, GTK_PRINT_SETTINGS_OUTPUT_URI, impression->adresse.c_str());
  webkit_print_operation_set_print_settings(operation, reglages);
  // Drops this function's reference once the settings are handed to the operation.
  g_object_unref(reglages);
  // Both handlers keep a pointer to `impression`, which lives on the caller's stack; the caller
  // waits for finie before it returns.
  g_signal_connect(operation, "finished", G_CALLBACK(+[](WebKitPrintOperation*, gpointer p) {
                     static_cast<ImpressionFichier*>(p)->finie = true;
                   }),
                   impression);
  g_signal_connect(operation, "failed", G_CALLBACK(+[](WebKitPrintOperation*, GError* erreur, gpointer p) {
                     static_cast<ImpressionFichier*>(p)->erreur = erreur->message;
                   }),
                   impression);
  // The dialog is not shown yet; the timeout presses OK once it appears with the file printer
  // chosen.
  g_timeout_add(100, &valider_dialogue, nullptr);
  return FALSE;
}

// Presses the viewer's "Imprimer" and gives the page size of every printed
// page, in points, as pdfinfo reads them ("842 x 595").
std::vector<std::string> imprimer_depuis_le_visualiseur(PageEssai& page, const fs::path& pdf) {
  ImpressionFichier impression{"file://" + pdf.string(), false, ""};
  const gulong gestionnaire =
      g_signal_connect(page.vue(), "print", G_CALLBACK(imprimer_dans_fichier), &impression);
  EXPECT_EQ(page.executer(attendre("[data-testid=apercu-imprimer]")), kVrai);
  EXPECT_EQ(page.executer("document.querySelector('[data-testid=apercu-imprimer]').click(); return true;"), kVrai);
  // Up to 60 s for the finished signal; a failure leaves finie false and its message in erreur.
  const bool finie = page.attendre([&] { return impression.finie; }, std::chrono::seconds(60));
  // Disconnected before returning, so a later print in the same test connects a fresh handler with
  // its own state.
  g_signal_handler_disconnect(page.vue(), gestionnaire);
  EXPECT_TRUE(finie) << impression.erreur;
  EXPECT_EQ(impression.erreur, "");
  std::vector<std::string> tailles;
  if (!finie) return tailles;
  // `-f 1 -l 999` makes pdfinfo print one "Page N size:" line for each page from the first to the
  // last.
  auto info = executer_programme("pdfinfo", {"-f", "1", "-l", "999", pdf.string()}, {});
  EXPECT_TRUE(info.ok() && info.valeur().code == 0);
  if (!info.ok()) return tailles;
  std::istringstream lignes(info.valeur().sortie);
  for (std::string ligne; std::getline(lignes, ligne);) {
    // For "Page 1 size: 842 x 595 pts", the 7 characters of " size: " are skipped, leading spaces
    // trimmed and the text cut at " pts", giving "842 x 595".
    const auto debut = ligne.find(" size: ");
    if (ligne.starts_with("Page") && debut != std::string::npos) {
      std::string taille = ligne.substr(debut + 7);
      taille.erase(0, taille.find_first_not_of(' '));
      tailles.push_back(taille.substr(0, taille.find(" pts")));
    }
  }
  return tailles;
}

TEST(FenetreDocuments, UneListeEnPaysageSImprimeSurDesPagesA4Paysage) {
  EnvironnementEssai env;
  PageEssai page(env.racine() / "vue");
  ouvrir_les_ventes_du_proprietaire(page);
  if (HasFatalFailure()) return;
  ASSERT_EQ(page.executer(cliquer_bouton("PDF / Imprimer la liste")), kVrai);
  // The preview sheet must show landscape before printing, so the print carries the preview's
  // orientation.
  ASSERT_EQ(page.executer(attendre("[data-testid=apercu-feuille-a4][data-orientation=landscape]")), kVrai);

  const auto tailles = imprimer_depuis_le_visualiseur(page, env.racine() / "liste.pdf");
  ASSERT_FALSE(tailles.empty());
  // 842 by 595 points is A4 lying on its long side.
  for (const auto& taille : tailles) EXPECT_EQ(taille, "842 x 595");
  // The printed page is the document, whole: its total row and last column.
  auto texte = executer_programme("pdftotext", {"-layout", (env.racine() / "liste.pdf").string(), "-"}, {});
  ASSERT_TRUE(texte.ok());
  for (const char* attendu : {"TOTAL (3)", "Statut", "A4 Paysage"}) {
    EXPECT_NE(texte.valeur().sortie.find(attendu), std::string::npos) << attendu << "\n" << texte.valeur().sortie;
  }
}

TEST(FenetreDocuments, UneFicheEnPortraitSImprimeSurDesPagesA4Portrait) {
  EnvironnementEssai env;
  PageEssai page(env.racine() / "vue");
  ouvrir_les_ventes_du_proprietaire(page);
  if (HasFatalFailure()) return;
  // A landscape print first: its orientation must not carry over to the next one.
  ASSERT_EQ(page.executer(cliquer_bouton("PDF / Imprimer la liste")), kVrai);
  // A whole landscape print first, then the preview is closed and, for up to about 10 s, its sheet
  // must disappear before the record is opened.
  ASSERT_FALSE(imprimer_depuis_le_visualiseur(page, env.racine() / "liste.pdf").empty());
  ASSERT_EQ(page.executer("document.querySelector('[data-testid=fermer-apercu]').click();"
                          "for (let i = 0; i < 200 && document.querySelector('[data-testid=apercu-feuille-a4]'); i++)"
                          "  await new Promise((ok) => setTimeout(ok, 50));"
                          "return !document.querySelector('[data-testid=apercu-feuille-a4]');"),
            kVrai);

  // The record's row is found by its slip number; its open button is matched by aria-label or by
  // its trimmed text.
  ASSERT_EQ(page.executer("const ligne = Array.from(document.querySelectorAll('tr'))"
                          "  .find((l) => l.textContent.includes('VAG-2026-091'));"
                          "const ouvrir = ligne && Array.from(ligne.querySelectorAll('button'))"
                          "  .find((b) => b.getAttribute('aria-label') === 'Ouvrir' || b.textContent.trim() === 'Ouvrir');"
                          "if (!ouvrir) return false; ouvrir.click(); return true;"),
            kVrai);
  // Any heading is taken as the sign that the record screen is shown.
  ASSERT_EQ(page.executer(attendre("h1, h2, h3")), kVrai);
  // Polls up to 200 times 50 ms for the record's preview button, which may render after the
  // heading.
  ASSERT_EQ(page.executer("for (let i = 0; i < 200; i++) {"
                          "  const b = Array.from(document.querySelectorAll('button')).find((x) => x.textContent.includes('Aperçu & PDF A4'));"
                          "  if (b) { b.click(); return true; }"
                          "  await new Promise((ok) => setTimeout(ok, 50));"
                          "} return false;"),
            kVrai);
  ASSERT_EQ(page.executer(attendre("[data-testid=apercu-feuille-a4][data-orientation=portrait]")), kVrai);

  const auto tailles = imprimer_depuis_le_visualiseur(page, env.racine() / "fiche.pdf");
  ASSERT_FALSE(tailles.empty());
  // 595 by 842 points is A4 standing upright: the earlier landscape setting did not carry over.
  for (const auto& taille : tailles) EXPECT_EQ(taille, "595 x 842");
  auto texte = executer_programme("pdftotext", {"-layout", (env.racine() / "fiche.pdf").string(), "-"}, {});
  ASSERT_TRUE(texte.ok());
  EXPECT_NE(texte.valeur().sortie.find("A4 Portrait"), std::string::npos) << texte.valeur().sortie;
}

}  // namespace
}  // namespace talmor::host
