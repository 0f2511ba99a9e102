/*
 * Drives the program's real window from a test by turning the GLib main context by hand in
 * `tourner_jusqu_a` until a condition holds or a deadline passes. The constructor redirects
 * `XDG_DATA_HOME`, gives the application the test's runtime, routes each invoke from the page into
 * `acheminer_appel` on the given table, opens the main window and watches its load signals.
 * `executer` runs a script asynchronously in the web view and collects the result through
 * `execution_finie`. `invoquer` builds on `executer` to call the page's invoke bridge and unwrap
 * its outcome.
 */
#include "host/essais/page_essai.h"

#include <cstdlib>

#include "host/ressources/table_integree.h"

namespace talmor::host {

namespace {

// Turns the main loop until `fini` or the deadline.
template <class Condition>
bool tourner_jusqu_a(Condition fini, std::chrono::seconds delai) {
  // The delay is converted to microseconds to match `g_get_monotonic_time`: 30 s sets the limit
  // 30,000,000 µs ahead.
  const gint64 limite = g_get_monotonic_time() + std::chrono::microseconds(delai).count();
  while (!fini()) {
    if (g_get_monotonic_time() > limite) return false;
    // A non-blocking iteration. When nothing was pending it sleeps 1 ms instead of spinning.
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

struct ExecutionEnCours {
  bool fini = false;
  Issue issue;
};

void execution_finie(GObject* vue, GAsyncResult* resultat, gpointer donnees) {
  auto* execution = static_cast<ExecutionEnCours*>(donnees);
  GError* erreur = nullptr;
  JSCValue* valeur = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(vue),
                                                                           resultat, &erreur);
  if (valeur) {
    char* json = jsc_value_to_json(valeur, 0);
    // A value with no JSON form gives a null pointer, which is recorded as the text `undefined`.
    execution->issue = {false, json ? json : "undefined"};
    g_free(json);
    g_object_unref(valeur);
  } else {
    // An error without a `GError` is recorded as a rejection with empty text.
    execution->issue = {true, erreur ? erreur->message : ""};
    if (erreur) g_error_free(erreur);
  }
  execution->fini = true;
}

}  // namespace

PageEssai::PageEssai(std::filesystem::path donnees, std::vector<Commande> commandes)
    : commandes_(std::move(commandes)) {
  if (const char* avant = std::getenv("XDG_DATA_HOME")) xdg_data_home_avant_ = avant;
  // Set before the toolkit and web view start, so their data goes under `donnees`. The previous
  // value was kept for the destructor.
  setenv("XDG_DATA_HOME", donnees.c_str(), 1);
  gtk_init_check(nullptr, nullptr);
  // The runtime is given to the application before the window opens, because commands can arrive
  // as soon as the page loads.
  constructeur_.app.runtime = runtime_;
  constructeur_.gestionnaire_invocation = [this](Appel appel) {
    acheminer_appel(commandes_, std::move(appel));
  };
  contexte_ = construire_contexte_application(ressources_integrees()).valeur();
  fenetre_ = ouvrir_fenetre_principale(constructeur_, contexte_);
  g_signal_connect(fenetre_.vue, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent evenement, gpointer p) {
                     // Only the finished event sets `charge_`. A failed load also sets
                     // `echec_chargement_`, which `attendre_chargement` checks alongside this
                     // flag.
                     if (evenement == WEBKIT_LOAD_FINISHED)
                       static_cast<PageEssai*>(p)->charge_ = true;
                   }),
                   this);
  g_signal_connect(fenetre_.vue, "load-failed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, char*, GError*, gpointer p) {
                     static_cast<PageEssai*>(p)->echec_chargement_ = true;
                     // Returning FALSE lets other handlers and the default handling still run.
                     return FALSE;
                   }),
                   this);
}

PageEssai::~PageEssai() {
  // Disconnected first so that no signal raised during destruction reaches handlers that point at
  // this object.
  g_signal_handlers_disconnect_by_data(fenetre_.vue, this);
  gtk_widget_destroy(fenetre_.fenetre);
  // Drains pending events for up to 2 s so the window's teardown finishes while this object still
  // exists.
  tourner_jusqu_a([] { return !g_main_context_pending(nullptr); }, std::chrono::seconds(2));
  // Whatever the toolkit saves later goes where it would have gone.
  if (xdg_data_home_avant_) {
    setenv("XDG_DATA_HOME", xdg_data_home_avant_->c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

bool PageEssai::attendre_chargement(std::chrono::seconds delai) {
  return tourner_jusqu_a([this] { return charge_; }, delai) && !echec_chargement_;
}

Issue PageEssai::executer(const std::string& corps, std::chrono::seconds delai) {
  // Left to the callback when the deadline passes first.
  auto* execution = new ExecutionEnCours;
  webkit_web_view_call_async_javascript_function(fenetre_.vue, corps.c_str(), -1, nullptr, nullptr,
                                                 nullptr, nullptr, &execution_finie, execution);
  if (!tourner_jusqu_a([&] { return execution->fini; }, delai)) return {true, "délai dépassé"};
  const Issue issue = std::move(execution->issue);
  delete execution;
  return issue;
}

bool PageEssai::attendre(const std::function<bool()>& fini, std::chrono::seconds delai) {
  return tourner_jusqu_a(fini, delai);
}

Issue PageEssai::invoquer(const std::string& commande, const std::string& arguments_json) {
  // The command name is JSON-encoded into a quoted string literal, while `arguments_json` is
  // inserted exactly as written. The `try` wrapper turns a rejection into a returned value, so a
  // refused command comes back as `ok: false` instead of as a script error.
  const Issue issue = executer("try { return { ok: true, valeur: await window.__TALMOR__.invoke(" +
                               Json(commande).dump() + ", " + arguments_json +
                               ") }; } catch (e) { return { ok: false, erreur: e }; }");
  // A rejection here means the script itself failed or timed out, not the command.
  if (issue.rejet) return issue;
  const Json lu = Json::parse(issue.valeur);
  // A missing `valeur` key gives null.
  if (lu.at("ok").get<bool>()) return {false, lu.value("valeur", Json()).dump()};
  // A string rejection, such as a dispatch error text, is returned as is; any other thrown value
  // is returned as its JSON.
  return {true, lu.at("erreur").is_string() ? lu.at("erreur").get<std::string>()
                                            : lu.at("erreur").dump()};
}

}  // namespace talmor::host
