// The program's command table: one entry per command whose body is built.
#include "host/commandes_wifi.h"
#include "host/dispatch.h"
#include "host/fichiers/enregistrement.h"
#include "host/liens/lien_externe.h"
#include "host/maj/installeur.h"
#include "host/maj/manifeste.h"

namespace talmor::host {

// The table is built once, on the first call, and the returned span points into that static vector
// for the rest of the program. The Wi-Fi commands come first, and the host commands are appended
// after them.
std::span<const Commande> commandes_programme() {
  static const std::vector<Commande> table = [] {
    std::vector<Commande> liste = commandes_wifi(configuration_lan_programme());
    // Each entry lists its argument keys in the order of its body's parameters; when two keys are
    // missing, the tests see the first one in this order named.
    liste.insert(liste.end(), {
      synchrone("enregistrer_fichier_local", enregistrer_fichier_local, arg_texte("dossierApp"),
                arg_texte("nomFichier"), arg_texte("contenuBase64"), arg_booleen("ouvrirApres")),
      synchrone(
          "ouvrir_url_externe", [](const std::string& url) { return ouvrir_url_externe(url); },
          arg_texte("url")),
      asynchrone(
          "verifier_manifeste_maj_http", interruption_tache,
          [](const std::string& url) { return verifier_manifeste_maj_http(url); },
          arg_texte("url")),
      asynchrone(
          "telecharger_et_lancer_maj_exe", interruption_tache,
          [](const std::string& url, const std::string& nom, const std::string& sha256) {
            return telecharger_et_lancer_maj_exe(url, nom, sha256);
          },
          arg_texte("url"), arg_texte("nomFichier"), arg_texte("sha256Attendu")),
    });
    return liste;
  }();
  return table;
}

}  // namespace talmor::host
