// Time from the program's start to its first screen drawn in the real window
// (the owner's first-run wizard on an empty data folder), then on reloads.
// "Drawn" is the first animation frame after the screen's element appears,
// stamped in the page. Not run by the tests; under a virtual display:
//   cmake --build <build> --target talmor_bench_demarrage_fenetre &&
//   xvfb-run -a <build>/host/talmor_bench_demarrage_fenetre
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "host/platform/page_essai.h"

namespace {

using talmor::host::Issue;
using talmor::host::PageEssai;
namespace fs = std::filesystem;

// Stamps, in the page, when the first screen shows and is painted.
constexpr const char* script_horloge = R"JS(
  new MutationObserver((_, observateur) => {
    if (!document.querySelector('[data-testid="assistant-initialisation"]')) return;
    observateur.disconnect();
    requestAnimationFrame(() => { window.__premierEcranMs = Date.now(); });
  }).observe(document, { childList: true, subtree: true });
)JS";

double epoque_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The page's stamp, once it exists.
double premier_ecran(PageEssai& page) {
  const Issue issue = page.executer(
      "for (let i = 0; i < 600 && !window.__premierEcranMs; i++)"
      " await new Promise((ok) => setTimeout(ok, 5));"
      "return window.__premierEcranMs ?? 0;");
  return issue.rejet ? 0 : std::stod(issue.valeur);
}

void attendre_rechargement(PageEssai& page) {
  bool fini = false;
  const gulong signal = g_signal_connect(
      page.vue(), "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent evenement, gpointer p) {
        if (evenement == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(p) = true;
      }),
      &fini);
  webkit_web_view_reload(page.vue());
  while (!fini) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(500);
  }
  g_signal_handler_disconnect(page.vue(), signal);
}

}  // namespace

int main() {
  const double debut = epoque_ms();
  const fs::path donnees = fs::temp_directory_path() / ("talmor-bench-demarrage-" + std::to_string(getpid()));
  fs::create_directories(donnees);
  {
    PageEssai page(donnees);
    WebKitUserScript* script = webkit_user_script_new(script_horloge, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(page.vue()), script);
    webkit_user_script_unref(script);
    if (!page.attendre_chargement()) {
      std::fprintf(stderr, "la page ne s'est pas chargée\n");
      return 1;
    }
    const double premier = premier_ecran(page);
    std::printf("démarrage à froid → premier écran dessiné : %8.1f ms\n", premier - debut);

    constexpr int tours = 5;
    double total = 0;
    for (int i = 0; i < tours; ++i) {
      const double avant = epoque_ms();
      attendre_rechargement(page);
      total += premier_ecran(page) - avant;
    }
    std::printf("rechargement → premier écran dessiné :     %8.1f ms (moyenne de %d)\n", total / tours, tours);
  }
  fs::remove_all(donnees);
}
