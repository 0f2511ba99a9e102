/*
 * Routes a page call to the matching command and reads its arguments. traiter_invocation finds the
 * command by name. A synchronous command runs and replies on the calling thread. An asynchronous
 * one is passed to the worker pool, which prepares its arguments and then runs its body on the
 * blocking pool before replying. Each reader type takes one keyed value from the call's JSON
 * arguments, and every refusal opens with the same prefix naming the key and the command.
 */
#include "host/dispatch.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "host/taches.h"

namespace talmor::host {

namespace {

// For key "port" and command "demarrer_serveur_wifi" this gives "invalid args `port` for command
// `demarrer_serveur_wifi`: ".
std::string prefixe_erreur(std::string_view cle, const Appel& appel) {
  return "invalid args `" + std::string(cle) + "` for command `" + appel.commande + "`: ";
}

// How the argument was given, for the refusal text.
std::string decrire(const Json& valeur) {
  // Signed and unsigned integers both read "integer", as in "integer `70000`"; strings keep their
  // JSON quotes.
  switch (valeur.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "boolean `" + valeur.dump() + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "integer `" + valeur.dump() + "`";
    case Json::value_t::number_float:
      return "floating point `" + valeur.dump() + "`";
    case Json::value_t::string:
      return "string " + valeur.dump();
    case Json::value_t::array:
      return "sequence";
    // Objects, and any remaining JSON type, are described as "map".
    default:
      return "map";
  }
}

// The argument under `cle`, or the refusal naming the missing key.
Resultat<const Json*> trouver(std::string_view cle, const Appel& appel) {
  // Arguments that are not an object, such as an array or null, count as a missing key.
  if (appel.arguments.is_object()) {
    const auto trouve = appel.arguments.find(cle);
    if (trouve != appel.arguments.end()) return &*trouve;
  }
  return Erreur{prefixe_erreur(cle, appel) + "command " + appel.commande +
                " missing required key " + std::string(cle)};
}

Erreur mauvais_type(std::string_view cle, const Appel& appel, const Json& valeur,
                    std::string_view attendu) {
  return Erreur{prefixe_erreur(cle, appel) + "invalid type: " + decrire(valeur) + ", expected " +
                std::string(attendu)};
}

// Runs on a worker thread; if preparation fails, the reply is sent at once and the blocking pool
// is never used.
void repondre_depuis_tache(const Commande& commande, Appel appel) {
  auto preparation = commande.preparer(appel);
  if (!preparation.ok()) {
    appel.repondre(Reponse::erreur(preparation.erreur()));
    return;
  }
  // The reply callback is moved into the task, so appel must not be used after this call.
  runtime_asynchrone().bloquants.lancer([corps = std::move(preparation).valeur(),
                                         repondre = std::move(appel.repondre),
                                         interruption = commande.interruption] {
    Reponse reponse;
    try {
      auto sortie = corps();
      reponse = sortie.ok() ? Reponse::texte(std::move(sortie).valeur())
                            : Reponse::erreur(sortie.erreur());
    } catch (const std::exception& e) {
      // The command's interruption text is prefixed to the exception's message; any other thrown
      // type gets a fixed French text after the same prefix.
      reponse = Reponse::erreur(std::string(interruption) + e.what());
    } catch (...) {
      reponse = Reponse::erreur(std::string(interruption) + "erreur inattendue");
    }
    repondre(std::move(reponse));
  });
}

}  // namespace

Resultat<std::string> LecteurTexte::lire(const Appel& appel) const {
  auto valeur = trouver(cle, appel);
  if (!valeur.ok()) return Erreur{valeur.erreur()};
  if (!valeur.valeur()->is_string()) return mauvais_type(cle, appel, *valeur.valeur(), "a string");
  return valeur.valeur()->get<std::string>();
}

Resultat<bool> LecteurBooleen::lire(const Appel& appel) const {
  // The default applies only when the key is absent; a present key holding null or "oui" is still
  // refused.
  if (defaut && !(appel.arguments.is_object() && appel.arguments.contains(cle))) return *defaut;
  auto valeur = trouver(cle, appel);
  if (!valeur.ok()) return Erreur{valeur.erreur()};
  if (!valeur.valeur()->is_boolean())
    return mauvais_type(cle, appel, *valeur.valeur(), "a boolean");
  return valeur.valeur()->get<bool>();
}

Resultat<std::vector<std::string>> LecteurTextes::lire(const Appel& appel) const {
  auto valeur = trouver(cle, appel);
  if (!valeur.ok()) return Erreur{valeur.erreur()};
  const Json& liste = *valeur.valeur();
  constexpr std::string_view attendu = "a sequence of strings";
  if (!liste.is_array()) return mauvais_type(cle, appel, liste, attendu);
  std::vector<std::string> textes;
  for (const Json& element : liste) {
    // The first non-string element refuses the whole list, and the message describes that element:
    // ["o1", 2] gives "integer `2`".
    if (!element.is_string()) return mauvais_type(cle, appel, element, attendu);
    textes.push_back(element.get<std::string>());
  }
  return textes;
}

Resultat<std::uint16_t> LecteurPort::lire(const Appel& appel) const {
  auto valeur = trouver(cle, appel);
  if (!valeur.ok()) return Erreur{valeur.erreur()};
  const Json& port = *valeur.valeur();
  constexpr std::string_view attendu = "an integer from 0 to 65535";
  // Parsed non-negative numbers arrive as unsigned; the next branch covers non-negative values
  // stored as signed. For example, -1 and 70000 reach the "invalid value" refusal, while 80.0 or
  // "80" get "invalid type".
  if (port.is_number_unsigned() && port.get<std::uint64_t>() <= 65535) {
    return static_cast<std::uint16_t>(port.get<std::uint64_t>());
  }
  if (port.is_number_integer() && !port.is_number_unsigned() && port.get<std::int64_t>() >= 0 &&
      port.get<std::int64_t>() <= 65535) {
    return static_cast<std::uint16_t>(port.get<std::int64_t>());
  }
  if (port.is_number_integer()) {
    return Erreur{prefixe_erreur(cle, appel) + "invalid value: " + decrire(port) + ", expected " +
                  std::string(attendu)};
  }
  return mauvais_type(cle, appel, port, attendu);
}

Resultat<lan::WifiRuntime> LecteurRuntime::lire(const Appel& appel) const {
  // A missing application handle and an unregistered runtime are both refused before any command
  // body runs.
  if (!appel.app || !appel.app->runtime)
    return Erreur{prefixe_erreur("runtime", appel) + "shared state WifiRuntime is not registered"};
  return *appel.app->runtime;
}

Resultat<std::reference_wrapper<Application>> LecteurApp::lire(const Appel& appel) const {
  if (!appel.app) return Erreur{prefixe_erreur("app", appel) + "no application handle"};
  return std::ref(*appel.app);
}

bool traiter_invocation(std::span<const Commande> table, Appel& appel) {
  // Linear search in which the first entry with the name wins.
  const auto commande = std::find_if(table.begin(), table.end(),
                                     [&](const Commande& c) { return c.nom == appel.commande; });
  // Returning false leaves the not-found reply to the caller; acheminer_appel sends it.
  if (commande == table.end()) return false;
  if (!commande->asynchrone) {
    appel.repondre(commande->executer(appel));
    return true;
  }
  // The task keeps a pointer into the table, so the table must outlive it, and appel is moved in,
  // so the caller's appel is empty afterwards.
  runtime_asynchrone().travailleurs.lancer(
      [commande = &*commande, appel = std::move(appel)]() mutable {
        repondre_depuis_tache(*commande, std::move(appel));
      });
  return true;
}

bool traiter_invocation(Appel& appel) { return traiter_invocation(commandes_programme(), appel); }

void acheminer_appel(std::span<const Commande> table, Appel appel) {
  // On the not-found path appel has not been moved, so its reply callback can still be used.
  if (!traiter_invocation(table, appel)) {
    appel.repondre(Reponse::erreur("Command " + appel.commande + " not found"));
  }
}

}  // namespace talmor::host
