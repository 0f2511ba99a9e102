// The program's own table served with the program's own policy: what the
// window and the LAN server answer for a path.
#pragma once

#include <string_view>

#include "host/ressources/resolution.h"

namespace talmor::host {

Resultat<RessourceResolue> resoudre_ressource(std::string_view chemin);

}  // namespace talmor::host
