// The system's own text for an error number, as appended after the French
// messages' " : ".
#pragma once

#include <string>

namespace talmor::commun {

std::string texte_erreur_systeme(int numero);

}  // namespace talmor::commun
