/*
 * Joins the generic category's message for an errno value with the number in parentheses.
 */
#include "commun/platform/erreur_systeme.h"

#include <system_error>

namespace talmor::commun {

std::string texte_erreur_systeme(int numero) {
  return std::generic_category().message(numero) + " (code " + std::to_string(numero) + ")";
}

}  // namespace talmor::commun
