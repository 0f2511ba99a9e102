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

// Opens window "main" with its web view on the embedded page and runs the
// event loop until the window is closed. Fails, before any window, when the
// display cannot be opened.
Resultat<Rien> executer_application(ConstructeurApplication& constructeur,
                                    const ContexteApplication& contexte);

}  // namespace talmor::host
