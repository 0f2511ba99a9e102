// Test support: the real window and web view on the real table, driven from
// a test. Every wait is bounded, so a page that never loads fails the test
// instead of hanging it.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "host/platform/fenetre.h"

namespace talmor::host {

// What the page got: the fulfilled value as JSON text, or the rejection text.
struct Issue {
  bool rejet = false;
  std::string valeur;
  bool operator==(const Issue&) const = default;
};

inline void PrintTo(const Issue& issue, std::ostream* sortie) {
  *sortie << (issue.rejet ? "rejet: " : "valeur: ") << issue.valeur;
}

// A page script that waits until `selecteur` matches, at most ten seconds, and
// gives whether it did.
inline std::string attendre(const std::string& selecteur) {
  return "for (let i = 0; i < 200 && !document.querySelector('" + selecteur +
         "'); i++) await new Promise((ok) => setTimeout(ok, 50));"
         "return document.querySelector('" + selecteur + "') !== null;";
}

// Defines `saisir(selecteur, valeur)` in a page script: types into a field the
// way React hears it, the native setter then an input event.
inline constexpr const char* kSaisir =
    "const saisir = (selecteur, valeur) => {"
    "  const champ = document.querySelector(selecteur);"
    "  Object.getOwnPropertyDescriptor(Object.getPrototypeOf(champ), 'value').set.call(champ, valeur);"
    "  champ.dispatchEvent(new Event('input', { bubbles: true }));"
    "};";

class PageEssai {
 public:
  // Opens window "main" with the program's context; `commandes` is the table
  // the invoke handler dispatches to (the program's own by default). The web
  // view keeps its data under `donnees`.
  PageEssai(std::filesystem::path donnees,
            std::vector<Commande> commandes = {commandes_programme().begin(),
                                               commandes_programme().end()});
  ~PageEssai();

  // Waits for the page to finish loading.
  bool attendre_chargement(std::chrono::seconds delai = std::chrono::seconds(30));

  // Runs `corps`, the body of an async function, in the page; its result is
  // returned as JSON text, a thrown error as the rejection.
  Issue executer(const std::string& corps, std::chrono::seconds delai = std::chrono::seconds(30));

  // Turns the main loop until `fini` gives true or the deadline passes; gives
  // whether it did.
  bool attendre(const std::function<bool()>& fini, std::chrono::seconds delai);

  // Calls `window.__TALMOR__.invoke(commande, arguments)` from the page.
  Issue invoquer(const std::string& commande, const std::string& arguments_json = "{}");

  WebKitWebView* vue() const { return fenetre_.vue; }
  const lan::WifiRuntime& runtime() const { return runtime_; }

 private:
  std::vector<Commande> commandes_;
  lan::WifiRuntime runtime_;
  ConstructeurApplication constructeur_;
  ContexteApplication contexte_;
  FenetrePrincipale fenetre_;
  bool charge_ = false;
  bool echec_chargement_ = false;
  std::optional<std::string> xdg_data_home_avant_;
};

}  // namespace talmor::host
