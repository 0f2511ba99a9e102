/*
 * Parses the version string and development address used by the compiled-in configuration, builds
 * the content-security policy text, and assembles a ContexteApplication from constants and the
 * embedded resources. construire_contexte_application calls both parsers, so a malformed
 * TALMOR_VERSION becomes a start-up error instead of a bad value. lire_entier gives both parsers
 * the same strict rule for decimal numbers.
 */
#include "host/configuration.h"

#include <charconv>

namespace talmor::host {

namespace {

// Used for the product name, the window title and the package name.
constexpr std::string_view nom_produit = "TALMOR Terres Vives Pro";

bool lire_entier(std::string_view texte, unsigned& valeur) {
  // Rejects an empty piece and leading zeros, so "02" fails while "0" passes.
  if (texte.empty() || (texte.size() > 1 && texte[0] == '0')) return false;
  const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
  // The whole text must be consumed, so "2x" fails; a value too large for unsigned gives
  // result_out_of_range and fails too.
  return erreur == std::errc() && fin == texte.data() + texte.size();
}

}  // namespace

Resultat<VersionSemantique> lire_version_semantique(std::string_view texte) {
  VersionSemantique version;
  // Build metadata is cut off first, at the first '+', so a '-' inside it stays in the build part;
  // "2.2.0-rc.1+b5" keeps "b5" and goes on with "2.2.0-rc.1".
  if (const auto plus = texte.find('+'); plus != std::string_view::npos) {
    version.construction = texte.substr(plus + 1);
    texte = texte.substr(0, plus);
    if (version.construction.empty()) return Erreur{"version invalide : construction vide"};
  }
  // The pre-release is split at the first '-' of what remains: "2.2.0-rc.1" gives "rc.1" and
  // "2.2.0".
  if (const auto tiret = texte.find('-'); tiret != std::string_view::npos) {
    version.pre_publication = texte.substr(tiret + 1);
    texte = texte.substr(0, tiret);
    if (version.pre_publication.empty()) return Erreur{"version invalide : pré-version vide"};
  }
  const auto point1 = texte.find('.');
  // Without a first dot, point2 stays npos and the check below refuses the text, as with "2".
  const auto point2 = point1 == std::string_view::npos ? point1 : texte.find('.', point1 + 1);
  if (point2 == std::string_view::npos || !lire_entier(texte.substr(0, point1), version.majeure) ||
      !lire_entier(texte.substr(point1 + 1, point2 - point1 - 1), version.mineure) ||
      !lire_entier(texte.substr(point2 + 1), version.correctif)) {
    // The message quotes the text with its pre-release and build parts already removed.
    return Erreur{"version invalide : " + std::string(texte)};
  }
  return version;
}

Resultat<AdresseUrl> lire_adresse_url(std::string_view texte) {
  // "://" must be present and cannot open the text, so "localhost:5173" and "://x/" are refused.
  const auto separateur = texte.find("://");
  if (separateur == std::string_view::npos || separateur == 0) {
    return Erreur{"adresse invalide : " + std::string(texte)};
  }
  AdresseUrl adresse;
  adresse.schema = texte.substr(0, separateur);
  std::string_view reste = texte.substr(separateur + 3);
  const auto barre = reste.find('/');
  std::string_view autorite = reste.substr(0, barre);
  // The path keeps its leading slash, and a missing path becomes "/".
  adresse.chemin = barre == std::string_view::npos ? "/" : std::string(reste.substr(barre));
  // The port follows the last ':' of the authority and must be a plain decimal up to 65535:
  // "h:99999", "h:port" and "h:" all fail.
  if (const auto deux_points = autorite.rfind(':'); deux_points != std::string_view::npos) {
    unsigned port = 0;
    if (!lire_entier(autorite.substr(deux_points + 1), port) || port > 65535) {
      return Erreur{"adresse invalide : " + std::string(texte)};
    }
    adresse.port = static_cast<int>(port);
    autorite = autorite.substr(0, deux_points);
  }
  if (autorite.empty()) return Erreur{"adresse invalide : " + std::string(texte)};
  adresse.hote = autorite;
  return adresse;
}

std::string politique_securite_contenu(std::string_view hote_site_editeur) {
  const std::string site(hote_site_editeur);
  // The command channel has no address of its own here (script messages);
  // its conventional origins are listed as the policy expects them.
  return "default-src 'self' 'unsafe-inline' 'unsafe-eval' data: blob:; "
         "img-src 'self' data: blob:; "
         "font-src 'self' data:; "
         "connect-src 'self' https://www." +
         site + " https://" + site +
         " ipc: http://ipc.localhost https://ipc.localhost"
         " http://talmor.localhost https://talmor.localhost"
         " http://127.0.0.1:* http://localhost:*";
}

Resultat<ContexteApplication> construire_contexte_application(RessourcesIntegrees ressources) {
  ContexteApplication contexte;
  ConfigurationBureau& configuration = contexte.configuration;
  configuration.nom_produit = nom_produit;
  configuration.version = TALMOR_VERSION;
  configuration.identifiant = "com.talmor.terres-vives";
  // Fields in order are label, page, title, width, height, minimum width and minimum height:
  // 1200×800, no smaller than 360×560.
  configuration.fenetres.push_back(
      {"main", "index.html", configuration.nom_produit, 1200, 800, 360, 560});
  configuration.politique_securite = politique_securite_contenu(TALMOR_HOTE_SITE_EDITEUR);
  // A literal, so this fails only if the literal is edited into an invalid address.
  auto serveur = lire_adresse_url("http://localhost:5173/");
  if (!serveur.ok()) return Erreur{serveur.erreur()};
  configuration.serveur_developpement = std::move(serveur).valeur();
  configuration.dossier_front_end = "../dist";
  configuration.icones_paquet = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                 "icons/icon.ico"};

  contexte.ressources = ressources;

  // Parsed after the configuration is filled; a failure discards the whole partly built context.
  auto version = lire_version_semantique(configuration.version);
  if (!version.ok()) return Erreur{version.erreur()};
  contexte.paquet = {configuration.nom_produit,
                     std::move(version).valeur(),
                     {"TALMOR"},
                     "TALMOR Terres Vives Pro — Application hors ligne Windows",
                     "talmor-terres-vives"};
  return contexte;
}

// Each dimension falls back on its own: (0, 48) gives (32, 48) and (-3, 0) gives (32, 32).
std::pair<int, int> taille_icone_defaut(int largeur_systeme, int hauteur_systeme) {
  return {largeur_systeme > 0 ? largeur_systeme : 32, hauteur_systeme > 0 ? hauteur_systeme : 32};
}

}  // namespace talmor::host
