// The program's start to its first screen drawn in the real window (the owner's
// first-run wizard on an empty data folder), then on reloads, and the window's
// memory once settled; beside a minimal WebKitGTK program showing a static page
// with the same marker. Each run is a child process of this binary started
// afresh, the program's and the reference's alternating, so that the shared
// machine's load weighs on both the same way. "Drawn" is the first animation
// frame after the marker appears, as the window's own process hears of it. Not
// run by the tests; under a virtual display:
//   cmake --build <build> --target talmor_bench_demarrage_fenetre &&
//   xvfb-run -a <build>/host/talmor_bench_demarrage_fenetre [tours]
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/essais/page_essai.h"

namespace {

using talmor::host::PageEssai;
namespace fs = std::filesystem;

// Tells the window's process when the first screen shows and is painted.
// The marker may already be there when the script runs (a static page parsed in one go).
constexpr const char* script_horloge = R"JS(
  const marque = () => document.querySelector('[data-testid="assistant-initialisation"]');
  const signaler = () => requestAnimationFrame(() => window.webkit.messageHandlers.premierEcran.postMessage(0));
  if (marque()) signaler();
  else new MutationObserver((_, observateur) => {
    if (!marque()) return;
    observateur.disconnect();
    signaler();
  }).observe(document, { childList: true, subtree: true });
)JS";

constexpr const char* page_reference =
    "<!doctype html><html lang=\"fr\"><head><meta charset=\"utf-8\"><title>Référence</title></head>"
    "<body><div data-testid=\"assistant-initialisation\">Bienvenue</div></body></html>";

constexpr int kRechargements = 5;

double epoque_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The last time the page said its first screen was drawn; 0 until it does.
double g_dessine_ms = 0;

void ecouter_premier_ecran(WebKitWebView* vue) {
  WebKitUserContentManager* contenu = webkit_web_view_get_user_content_manager(vue);
  g_signal_connect(contenu, "script-message-received::premierEcran",
                   G_CALLBACK(+[](WebKitUserContentManager*, gpointer, gpointer) { g_dessine_ms = epoque_ms(); }),
                   nullptr);
  webkit_user_content_manager_register_script_message_handler(contenu, "premierEcran");
  WebKitUserScript* script = webkit_user_script_new(script_horloge, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(contenu, script);
  webkit_user_script_unref(script);
}

// Turns the main loop until the page draws its first screen (at most 60 s); gives the time.
double attendre_premier_ecran() {
  const double limite = epoque_ms() + 60'000;
  while (g_dessine_ms == 0 && epoque_ms() < limite) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(200);
  }
  return g_dessine_ms;
}

void tourner_pendant(double ms) {
  const double fin = epoque_ms() + ms;
  while (epoque_ms() < fin) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
}

// Proportional and unique set sizes, in KiB, of this process and every process it started
// (the web view's own processes), from the kernel's per-process summaries.
std::pair<double, double> memoire_arbre_kio() {
  std::multimap<int, int> enfants;
  for (const auto& entree : fs::directory_iterator("/proc")) {
    const std::string nom = entree.path().filename();
    if (nom.empty() || !std::all_of(nom.begin(), nom.end(), ::isdigit)) continue;
    std::ifstream stat(entree.path() / "stat");
    std::string ligne;
    if (!std::getline(stat, ligne)) continue;
    // The parent is the second field after the command, which sits in parentheses.
    std::istringstream apres(ligne.substr(ligne.rfind(')') + 2));
    char etat;
    int parent = 0;
    apres >> etat >> parent;
    enfants.emplace(parent, std::stoi(nom));
  }
  double pss = 0, uss = 0;
  std::vector<int> a_voir{getpid()};
  while (!a_voir.empty()) {
    const int pid = a_voir.back();
    a_voir.pop_back();
    auto [debut, fin] = enfants.equal_range(pid);
    for (auto it = debut; it != fin; ++it) a_voir.push_back(it->second);
    std::ifstream resume("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string cle;
    double kio;
    std::string unite;
    while (resume >> cle) {
      if (cle == "Pss:" || cle == "Private_Clean:" || cle == "Private_Dirty:") {
        resume >> kio >> unite;
        (cle == "Pss:" ? pss : uss) += kio;
      } else {
        resume.ignore(1 << 12, '\n');
      }
    }
  }
  return {pss, uss};
}

void attendre_rechargement(WebKitWebView* vue) {
  g_dessine_ms = 0;
  webkit_web_view_reload(vue);
  attendre_premier_ecran();
}

// One run in this process: cold start from `depart`, the mean of the reloads, then the
// memory after two seconds of rest. Prints "froid rechargement pss uss" (ms, ms, KiB, KiB).
int une_mesure(bool reference, double depart) {
  const fs::path donnees = fs::temp_directory_path() / ("talmor-bench-demarrage-" + std::to_string(getpid()));
  fs::create_directories(donnees);
  // Both keep their web data in a fresh folder: a cold start, and nothing left behind.
  setenv("XDG_DATA_HOME", donnees.c_str(), 1);
  double froid = 0, rechargements = 0;
  std::pair<double, double> memoire;
  {
    std::unique_ptr<PageEssai> programme;
    WebKitWebView* vue = nullptr;
    if (reference) {
      gtk_init_check(nullptr, nullptr);
      GtkWidget* fenetre = gtk_window_new(GTK_WINDOW_TOPLEVEL);
      gtk_window_set_default_size(GTK_WINDOW(fenetre), 1280, 800);
      // Served from its own scheme, as the program serves its page, so that a reload asks for it again.
      webkit_web_context_register_uri_scheme(
          webkit_web_context_get_default(), "reference",
          +[](WebKitURISchemeRequest* requete, gpointer) {
            GInputStream* flux = g_memory_input_stream_new_from_data(page_reference, -1, nullptr);
            webkit_uri_scheme_request_finish(requete, flux, -1, "text/html");
            g_object_unref(flux);
          },
          nullptr, nullptr);
      vue = WEBKIT_WEB_VIEW(webkit_web_view_new());
      gtk_container_add(GTK_CONTAINER(fenetre), GTK_WIDGET(vue));
      ecouter_premier_ecran(vue);
      webkit_web_view_load_uri(vue, "reference://page/index.html");
      gtk_widget_show_all(fenetre);
    } else {
      programme = std::make_unique<PageEssai>(donnees);
      vue = programme->vue();
      ecouter_premier_ecran(vue);
    }
    froid = attendre_premier_ecran() - depart;
    for (int i = 0; i < kRechargements; ++i) {
      const double avant = epoque_ms();
      attendre_rechargement(vue);
      rechargements += g_dessine_ms - avant;
    }
    tourner_pendant(2000);
    memoire = memoire_arbre_kio();
  }
  fs::remove_all(donnees);
  std::printf("%.1f %.1f %.0f %.0f\n", froid, rechargements / kRechargements, memoire.first, memoire.second);
  return g_dessine_ms == 0 ? 1 : 0;
}

struct Mesure {
  double froid, rechargement, pss, uss;
};

bool lancer(const char* mode, Mesure& mesure) {
  const std::string depart = std::to_string(epoque_ms());
  char* argv[] = {const_cast<char*>("/proc/self/exe"), const_cast<char*>(mode), const_cast<char*>(depart.c_str()), nullptr};
  gchar* sortie = nullptr;
  gint statut = 0;
  const bool lance = g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, &sortie, nullptr, &statut, nullptr);
  const bool lue = lance && statut == 0 && sortie &&
                   std::sscanf(sortie, "%lf %lf %lf %lf", &mesure.froid, &mesure.rechargement, &mesure.pss, &mesure.uss) == 4;
  g_free(sortie);
  return lue;
}

double mediane(std::vector<double> valeurs) {
  std::sort(valeurs.begin(), valeurs.end());
  return valeurs[valeurs.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3) return une_mesure(std::string(argv[1]) == "--reference", std::atof(argv[2]));
  const int tours = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::map<std::string, std::vector<Mesure>> mesures;
  for (int i = 0; i < tours; ++i) {
    for (const char* mode : {"--programme", "--reference"}) {
      Mesure mesure{};
      if (!lancer(mode, mesure)) {
        std::fprintf(stderr, "la mesure %s n'a pas abouti\n", mode);
        return 1;
      }
      mesures[mode].push_back(mesure);
    }
  }
  const auto ligne = [&](const char* nom, double Mesure::*champ, const char* unite, double echelle) {
    std::vector<double> programme, reference;
    for (const Mesure& m : mesures["--programme"]) programme.push_back(m.*champ / echelle);
    for (const Mesure& m : mesures["--reference"]) reference.push_back(m.*champ / echelle);
    std::printf("  %-40s %8.1f %s   minimal WebKitGTK %8.1f %s   rapport %.2f\n", nom, mediane(programme), unite,
                mediane(reference), unite, mediane(programme) / mediane(reference));
  };
  std::printf("Fenêtre réelle, %d lancements de chaque programme en alternance, médiane :\n", tours);
  ligne("démarrage → premier écran dessiné", &Mesure::froid, "ms ", 1);
  ligne("rechargement → premier écran dessiné", &Mesure::rechargement, "ms ", 1);
  ligne("mémoire après 2 s (PSS)", &Mesure::pss, "Mio", 1024);
  ligne("mémoire après 2 s (USS)", &Mesure::uss, "Mio", 1024);
  double charge[3] = {0, 0, 0};
  getloadavg(charge, 3);
  std::printf("  charge de la machine (1, 5, 15 min) : %.2f %.2f %.2f pour %u cœurs\n", charge[0], charge[1], charge[2],
              std::thread::hardware_concurrency());
}
