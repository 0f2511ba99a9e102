// The table generated from the built front-end when the program is built.
#pragma once

#include "host/ressources/ressources.h"

namespace talmor::host {

const RessourcesIntegrees& ressources_integrees();

}  // namespace talmor::host
