// The desktop shell as start-up sees it: a builder that holds the shared
// state and the invoke handler, then runs the window until it is closed.
#pragma once

#include <functional>

#include "commun/resultat.h"
#include "host/configuration.h"
#include "host/dispatch.h"

namespace talmor::host {

struct ConstructeurApplication {
  Application app;
  // Receives every command call from the page and answers it once.
  std::function<void(Appel)> gestionnaire_invocation;
};

enum class FinExecution {
  fenetre_fermee,
  // Another copy runs on the same data folder: no window was opened here.
  deja_ouverte_au_premier_plan,  // and its window came to the front
  deja_ouverte,                  // and it could not be asked to show itself
};

// Opens window "main" with its web view on the embedded page and runs the
// event loop until the window is closed; when another copy holds the page's
// data folder, asks it to show its window instead. Fails, before any window,
// when the display or the data folder cannot be opened.
Resultat<FinExecution> executer_application(ConstructeurApplication& constructeur,
                                            const ContexteApplication& contexte);

}  // namespace talmor::host
