// The command dispatch: every call from the page (a command name and an
// object of named arguments) is matched against the program's table, its
// arguments are read by key in the table's order, and exactly one answer
// goes back through the call's responder.
//
// Adding a command is one entry in `commandes_programme()` (commandes.cpp)
// plus its body, a plain function whose parameters follow the readers:
//
//   Resultat<std::string> enregistrer_fichier_local(const std::string& dossier_app,
//       const std::string& nom_fichier, const std::string& contenu_base64, bool ouvrir_apres);
//
//   synchrone("enregistrer_fichier_local", enregistrer_fichier_local, arg_texte("dossierApp"),
//             arg_texte("nomFichier"), arg_texte("contenuBase64"), arg_booleen("ouvrirApres")),
//
// A body answers `std::string` (text), `void` (null), or `Resultat<std::string>` /
// `Resultat<Rien>` when it can fail with a French message. `arg_runtime()`
// hands it the shared `lan::WifiRuntime`, `arg_app()` the `Application&`.
// A command that waits on the network is `asynchrone(name, interruption,
// body, readers...)`: its arguments are read on a worker thread and the body
// (with its own address checks first) runs on the blocking pool;
// `interruption` prefixes the answer when the body throws.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "commun/resultat.h"
#include "lan/etat/etat.h"

namespace talmor::host {

using Json = nlohmann::json;

// What the page receives: a JSON string or null that fulfils its promise, or
// the error text (a JSON string) that rejects it.
struct Reponse {
  bool rejet = false;
  Json valeur;

  static Reponse texte(std::string texte) { return {false, Json(std::move(texte))}; }
  static Reponse rien() { return {false, Json(nullptr)}; }
  static Reponse erreur(std::string message) { return {true, Json(std::move(message))}; }
  bool operator==(const Reponse&) const = default;
};

// Takes exactly one answer, from any thread.
using Repondeur = std::function<void(Reponse)>;

// The application handle the shell passes with every call.
struct Application {
  // Set at start-up, before any command can arrive; then only read.
  std::optional<lan::WifiRuntime> runtime;
};

struct Appel {
  std::string commande;
  Json arguments;  // an object with camelCase keys; keys no command reads are ignored
  Repondeur repondre;
  Application* app = nullptr;
};

// --- Argument readers: each reads one argument, or says why it cannot. ---

struct LecteurTexte {
  using Type = std::string;
  std::string_view cle;
  Resultat<Type> lire(const Appel& appel) const;
};

struct LecteurBooleen {
  using Type = bool;
  std::string_view cle;
  // Set for an argument older pages do not send: its value when the key is absent.
  std::optional<bool> defaut;
  Resultat<Type> lire(const Appel& appel) const;
};

// A JSON array of strings.
struct LecteurTextes {
  using Type = std::vector<std::string>;
  std::string_view cle;
  Resultat<Type> lire(const Appel& appel) const;
};

// A JSON integer from 0 to 65535.
struct LecteurPort {
  using Type = std::uint16_t;
  std::string_view cle;
  Resultat<Type> lire(const Appel& appel) const;
};

// The `WifiRuntime` from the shell's shared state, not from the arguments.
struct LecteurRuntime {
  using Type = lan::WifiRuntime;
  Resultat<Type> lire(const Appel& appel) const;
};

struct LecteurApp {
  using Type = std::reference_wrapper<Application>;
  Resultat<Type> lire(const Appel& appel) const;
};

inline LecteurTexte arg_texte(std::string_view cle) { return {cle}; }
inline LecteurBooleen arg_booleen(std::string_view cle) { return {cle, std::nullopt}; }
inline LecteurBooleen arg_booleen_facultatif(std::string_view cle, bool defaut) {
  return {cle, defaut};
}
inline LecteurTextes arg_textes(std::string_view cle) { return {cle}; }
inline LecteurPort arg_port(std::string_view cle) { return {cle}; }
inline LecteurRuntime arg_runtime() { return {}; }
inline LecteurApp arg_app() { return {}; }

// --- The table ---

// The blocking part of an asynchronous command, its arguments already read.
using CorpsBloquant = std::function<Resultat<std::string>()>;

struct Commande {
  std::string_view nom;
  bool asynchrone = false;
  // Synchronous: reads the arguments and runs the body.
  std::function<Reponse(const Appel&)> executer;
  // Asynchronous: reads the arguments and binds them to the body.
  std::function<Resultat<CorpsBloquant>(const Appel&)> preparer;
  std::string_view interruption;
};

inline constexpr std::string_view interruption_tache = "Tâche interrompue : ";
inline constexpr std::string_view interruption_decouverte = "Découverte interrompue : ";

namespace detail {

template <class L>
bool lire_un(const L& lecteur, const Appel& appel, std::optional<typename L::Type>& valeur,
             std::string& erreur) {
  auto lu = lecteur.lire(appel);
  if (!lu.ok()) {
    erreur = lu.erreur();
    return false;
  }
  valeur.emplace(std::move(lu).valeur());
  return true;
}

// Reads in order and stops at the first argument that is missing or of the
// wrong kind; then calls `suite` with the values.
template <class Suite, class... L, std::size_t... I>
auto lire_puis(const Appel& appel, const std::tuple<L...>& lecteurs, std::index_sequence<I...>,
               Suite&& suite) -> Resultat<decltype(suite(std::declval<typename L::Type&>()...))> {
  std::tuple<std::optional<typename L::Type>...> valeurs;
  std::string erreur;
  if (!(lire_un(std::get<I>(lecteurs), appel, std::get<I>(valeurs), erreur) && ...)) {
    return Erreur{erreur};
  }
  return suite(*std::get<I>(valeurs)...);
}

template <class Corps, class... Args>
Reponse appliquer(Corps& corps, Args&... args) {
  using Sortie = std::invoke_result_t<Corps&, Args&...>;
  if constexpr (std::is_void_v<Sortie>) {
    corps(args...);
    return Reponse::rien();
  } else if constexpr (std::is_same_v<Sortie, std::string>) {
    return Reponse::texte(corps(args...));
  } else if constexpr (std::is_same_v<Sortie, Resultat<Rien>>) {
    auto sortie = corps(args...);
    return sortie.ok() ? Reponse::rien() : Reponse::erreur(sortie.erreur());
  } else {
    static_assert(std::is_same_v<Sortie, Resultat<std::string>>, "unsupported body result");
    auto sortie = corps(args...);
    return sortie.ok() ? Reponse::texte(std::move(sortie).valeur())
                       : Reponse::erreur(sortie.erreur());
  }
}

}  // namespace detail

template <class Corps, class... L>
Commande synchrone(std::string_view nom, Corps corps, L... lecteurs) {
  Commande commande;
  commande.nom = nom;
  commande.executer = [corps, lecteurs = std::make_tuple(lecteurs...)](const Appel& appel) mutable {
    auto reponse =
        detail::lire_puis(appel, lecteurs, std::index_sequence_for<L...>{},
                          [&](auto&... args) { return detail::appliquer(corps, args...); });
    return reponse.ok() ? std::move(reponse).valeur() : Reponse::erreur(reponse.erreur());
  };
  return commande;
}

template <class Corps, class... L>
Commande asynchrone(std::string_view nom, std::string_view interruption, Corps corps,
                    L... lecteurs) {
  Commande commande;
  commande.nom = nom;
  commande.asynchrone = true;
  commande.interruption = interruption;
  commande.preparer = [corps, lecteurs = std::make_tuple(lecteurs...)](const Appel& appel) {
    return detail::lire_puis(
        appel, lecteurs, std::index_sequence_for<L...>{}, [&](auto&... args) -> CorpsBloquant {
          return [corps, args...]() -> Resultat<std::string> { return corps(args...); };
        });
  };
  return commande;
}

// The program's commands.
std::span<const Commande> commandes_programme();

// True when `appel` names a command of `table`: the answer has been sent, or
// the task that sends it has started. False leaves `appel` untouched.
bool traiter_invocation(std::span<const Commande> table, Appel& appel);
bool traiter_invocation(Appel& appel);

// What the shell does with a call: the dispatch, else the refusal
// "Command <name> not found".
void acheminer_appel(std::span<const Commande> table, Appel appel);

}  // namespace talmor::host
