/*
 * Starts the program. It creates the shared WifiRuntime and the dispatch handler, builds the
 * application context on a separate thread with an 8 MiB stack, then runs the window's event loop
 * and turns its outcome into an exit code. The context is built before executer_application is
 * called. Any failure up to and including the start of the loop is reported on the standard error
 * stream with code 101.
 */
#include "host/demarrage.h"

#include <exception>
#include <iostream>
#include <optional>

#include "host/dispatch.h"
#include "host/platform/coquille.h"
#include "host/platform/fil.h"
#include "host/ressources/table_integree.h"
#include "lan/etat/etat.h"

namespace talmor::host {

namespace {

constexpr std::size_t pile_configuration = 8 * 1024 * 1024;
constexpr int code_fatal = 101;
constexpr int code_deja_ouvert = 3;

}  // namespace

Resultat<ContexteApplication> creer_contexte_sur_fil(RessourcesIntegrees ressources) {
  return construire_contexte_application(ressources);
}

int demarrer_application() {
  ConstructeurApplication constructeur;
  lan::WifiRuntime runtime;
  // The application gets a copy of the runtime; the tests read actif and donnees through pointers,
  // so the copy reaches the same state.
  constructeur.app.runtime = runtime;
  constructeur.gestionnaire_invocation = [](Appel appel) {
    // Every page call is looked up in the full program table.
    acheminer_appel(commandes_programme(), std::move(appel));
  };

  std::optional<Resultat<ContexteApplication>> contexte;
  const auto fil =
      executer_sur_fil(pile_configuration, [&contexte, ressources = ressources_integrees()] {
        try {
          // An exception is caught on the thread and stored as an Erreur, so it never escapes the
          // thread body.
          contexte.emplace(creer_contexte_sur_fil(ressources));
        } catch (const std::exception& e) {
          contexte.emplace(Erreur{e.what()});
        }
      });
  if (!fil.ok()) {
    std::cerr << "unable to create thread with 8MiB stack: " << fil.erreur() << "\n";
    return code_fatal;
  }
  // An empty optional (the body never ran) and a failed result both exit with 101; the error text
  // is added only when there is one.
  if (!contexte || !contexte->ok()) {
    std::cerr << "Le contexte généré a échoué pendant sa création"
              << (contexte ? " : " + contexte->erreur() : std::string()) << "\n";
    return code_fatal;
  }

  const auto execution = executer_application(constructeur, contexte->valeur());
  if (!execution.ok()) {
    std::cerr << "Erreur au démarrage de l'application TALMOR: " << execution.erreur() << "\n";
    return code_fatal;
  }
  const std::string& produit = contexte->valeur().configuration.nom_produit;
  // Both "already open" outcomes return 3 and differ only in the message.
  switch (execution.valeur()) {
    case FinExecution::fenetre_fermee:
      return 0;
    case FinExecution::deja_ouverte_au_premier_plan:
      std::cerr << produit << " est déjà ouvert : sa fenêtre passe au premier plan.\n";
      return code_deja_ouvert;
    case FinExecution::deja_ouverte:
      std::cerr << produit << " est déjà ouvert : revenez à sa fenêtre.\n";
      return code_deja_ouvert;
  }
  // Reached only for a FinExecution value outside the listed cases.
  return 0;
}

}  // namespace talmor::host
