/*
 * Decides which addresses the window may load. The one chosen owner's origin is kept in the
 * Navigation value, which the caller passes in and keeps between calls.
 */
#include "host/liens/navigation.h"

#include "host/configuration.h"
#include "host/liens/poste_patron.h"

namespace talmor::host {

bool adresse_de_l_application(std::string_view adresse) {
  if (adresse == "about:blank" || adresse == "about:srcdoc") return true;
  if (adresse.starts_with("blob:")) adresse.remove_prefix(5);
  static const std::string prefixe = std::string(origine_contenu) + "/";
  return adresse == origine_contenu || adresse.starts_with(prefixe);
}

bool navigation_permise(Navigation& navigation, std::string_view adresse,
                        std::optional<std::string_view> courante) {
  if (adresse_de_l_application(adresse)) return true;
  const auto cible = origine_poste_patron(adresse);
  // With no current page, an owner address is refused.
  if (!cible || !courante) return false;
  // Only a move from the program's own page may choose or change the owner. From any other page,
  // the target and the current page must both match the stored origin.
  if (adresse_de_l_application(*courante)) {
    navigation.origine_patron = *cible;
    return true;
  }
  return *cible == navigation.origine_patron &&
         origine_poste_patron(*courante) == navigation.origine_patron;
}

bool remplacer_par_page_injoignable(const Navigation& navigation, std::string_view adresse) {
  return !adresse_de_l_application(adresse) && !navigation.origine_patron.empty() &&
         origine_poste_patron(adresse) == navigation.origine_patron;
}

}  // namespace talmor::host
