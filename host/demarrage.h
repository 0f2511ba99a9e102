// The program's entry: shared state, dispatch, the configuration built on a
// thread of its own, then the window's event loop.
#pragma once

#include "host/configuration.h"

namespace talmor::host {

// The configuration thread's body.
Resultat<ContexteApplication> creer_contexte_sur_fil(RessourcesIntegrees ressources);

// The process's exit code: 0 when the window was closed, 3 when another copy
// already runs on the same data folder (said on the standard error stream,
// no window opened here), 101 on a fatal start-up failure (reported on the
// standard error stream).
int demarrer_application();

}  // namespace talmor::host
