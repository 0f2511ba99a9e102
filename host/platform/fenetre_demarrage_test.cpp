// The program's start in the real window on the real table, under Xvfb: with
// an empty data folder the page starts to the first screen the root chooses
// (the owner's first-run wizard) and reports no error on the way.
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "commun/essais/dossier_essai.h"
#include "host/essais/page_essai.h"

namespace talmor::host {
namespace {

namespace fs = std::filesystem;

// Put at the start of every document, outside the page's policy: it keeps
// every error the page raises or logs, so that the start-up's own are seen.
constexpr const char* script_erreurs = R"JS(
  window.__erreursPage = [];
  addEventListener('error', (e) => window.__erreursPage.push(String(e.message)));
  addEventListener('unhandledrejection', (e) => window.__erreursPage.push(String(e.reason)));
  const consigner = console.error.bind(console);
  console.error = (...args) => { window.__erreursPage.push(args.map(String).join(' ')); consigner(...args); };
)JS";

TEST(DemarrageFenetre, LaPageDemarreSurLAssistantSansErreur) {
  const commun::essai::DossierEssai dossier("talmor-demarrage");
  const fs::path& donnees = dossier.chemin();
  {
    PageEssai page(donnees);
    ASSERT_TRUE(page.attendre_chargement());
    WebKitUserContentManager* contenu = webkit_web_view_get_user_content_manager(page.vue());
    WebKitUserScript* script = webkit_user_script_new(
        script_erreurs, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
        nullptr, nullptr);
    webkit_user_content_manager_add_script(contenu, script);
    webkit_user_script_unref(script);
    // A second start with the error trap in place from the first byte.
    bool recharge = false;
    const gulong signal = g_signal_connect(
        page.vue(), "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent evenement, gpointer fait) {
          if (evenement == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(fait) = true;
        }),
        &recharge);
    webkit_web_view_reload(page.vue());
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!recharge && std::chrono::steady_clock::now() < limite) {
      if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    }
    g_signal_handler_disconnect(page.vue(), signal);
    ASSERT_TRUE(recharge) << "la page ne s'est pas rechargée";

    const Issue ecran = page.executer(R"JS(
        for (let i = 0; i < 400; i++) {
          if (document.querySelector('[data-testid="assistant-initialisation"]')) break;
          await new Promise((ok) => setTimeout(ok, 50));
        }
        return [
          !!document.querySelector('[data-testid="assistant-initialisation"]'),
          !!document.querySelector('[data-testid="erreur-demarrage"]'),
          document.querySelector('[data-testid="titre-app-header"]')?.textContent ?? '',
          document.documentElement.getAttribute('data-theme'),
          window.__erreursPage ?? ['piège absent'],
        ];)JS");
    EXPECT_EQ(ecran, (Issue{false, R"([true,false,"TALMOR Terres Vives Pro","clair",[]])"}));
  }
}

}  // namespace
}  // namespace talmor::host
