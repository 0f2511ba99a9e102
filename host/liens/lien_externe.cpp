/*
 * Lets an external URL through only when it starts with one of two https prefixes built from the
 * hosts, then hands it unchanged to the default opener.
 */
#include "host/liens/lien_externe.h"

#include "host/platform/processus.h"

namespace talmor::host {

std::vector<std::string> prefixes_liens_externes(const HotesEditeur& hotes) {
  // The trailing "/" stops a host such as "wa.me.pirate.example" from matching.
  return {"https://" + hotes.whatsapp + "/", "https://www." + hotes.site + "/"};
}

Resultat<Rien> ouvrir_url_externe(std::string_view url, const HotesEditeur& hotes) {
  if (!commence_par_un_prefixe(url, prefixes_liens_externes(hotes))) {
    return Erreur{"Lien externe non autorisé : seuls WhatsApp et le site de l'éditeur s'ouvrent."};
  }
  auto ouverture = ouvrir_par_defaut(url);
  if (!ouverture.ok()) return Erreur{"Ouverture externe impossible : " + ouverture.erreur()};
  return Rien{};
}

}  // namespace talmor::host
