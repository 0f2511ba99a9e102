// The program's entry: shared state, dispatch, the configuration built on a
// thread of its own, then the window's event loop.
#pragma once

#include "host/configuration.h"

namespace talmor::host {

// The configuration thread's body.
Resultat<ContexteApplication> creer_contexte_sur_fil(RessourcesIntegrees ressources);

// The process's exit code: 0 when the window was closed, 101 on a fatal
// start-up failure (reported on the standard error stream).
int demarrer_application();

}  // namespace talmor::host
