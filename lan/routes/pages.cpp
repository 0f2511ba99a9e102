/*
 * Serves the collaborators' front-end. servir_page sends the entry routes, and any path whose last
 * segment has no dot, to the index page; every other path goes to lire_ressource_statique. That
 * function strips leading slashes and rejects names holding "..", a NUL or a backslash. It then
 * asks the embedded asset callback and, failing that, reads from the build folder through
 * lire_dans_build, which resolves symbolic links and keeps only regular files under the folder.
 * The index page is made valid UTF-8 and gets the host marker before its first "</head>", or at
 * its start when it has none.
 */
#include "lan/routes/pages.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "commun/texte.h"

namespace talmor::lan {

namespace {

namespace fs = std::filesystem;

// Checks the length first, so the start index texte.size() - fin.size() cannot wrap below zero
// when the name is shorter than the ending; "a.js" against ".woff2" is simply false.
bool finit_par(const std::string& texte, const std::string& fin) {
  return texte.size() >= fin.size() &&
         texte.compare(texte.size() - fin.size(), fin.size(), fin) == 0;
}

// A file of the build folder, only when its real path (symbolic links
// followed) stays inside the folder and it is a regular file.
std::optional<Ressource> lire_dans_build(const fs::path& dossier, const std::string& relatif) {
  std::error_code erreur;
  const fs::path racine = fs::canonical(dossier, erreur);
  if (erreur) return std::nullopt;
  const fs::path cible = fs::canonical(racine / relatif, erreur);
  if (erreur || !fs::is_regular_file(cible, erreur)) return std::nullopt;
  // Compares path components, not characters. With the folder /x/dist, the target
  // /x/dist/images/logo.png exhausts the folder's components and passes. The targets
  // /x/secret.json and /x/dist2/a.js stop early and are refused.
  const auto [fin_racine, fin_cible] =
      std::mismatch(racine.begin(), racine.end(), cible.begin(), cible.end());
  if (fin_racine != racine.end()) return std::nullopt;
  std::ifstream flux(cible, std::ios::binary);
  if (!flux) return std::nullopt;
  std::string octets((std::istreambuf_iterator<char>(flux)), std::istreambuf_iterator<char>());
  // A read error part-way through returns nothing rather than a truncated file; reaching end of
  // file alone is the normal way out of the read.
  if (flux.bad()) return std::nullopt;
  // The type follows the name that was asked for, not the resolved target, so a link inside the
  // folder keeps the ending of its own name.
  return Ressource{std::move(octets), type_mime_fichier(relatif)};
}

// Reads index.html through the same sources as any file, so the asset table's fallbacks apply. The
// content type of whichever source answered is dropped, and the answer is always UTF-8 HTML.
ReponseHttp page_index(const SourcePages& source) {
  auto index = lire_ressource_statique(source, "index.html");
  if (!index) return reponse_texte(404, "index.html introuvable");
  const std::string html = commun::remplacer_utf8_invalide(index->octets);
  // Without a "</head>" the marker is put at the very start of the page instead.
  std::string page = html.find("</head>") != std::string::npos ? injecter_balise_hote_wifi(html)
                                                               : kBaliseHoteWifi + html;
  return {200, "text/html; charset=utf-8", std::move(page)};
}

}  // namespace

std::string injecter_balise_hote_wifi(const std::string& html) {
  // Only the first "</head>" counts; later ones stay as they are, and a page without one comes
  // back unchanged.
  const auto position = html.find("</head>");
  if (position == std::string::npos) return html;
  std::string resultat = html;
  resultat.insert(position, kBaliseHoteWifi);
  return resultat;
}

std::string type_mime_fichier(const std::string& chemin) {
  static const std::pair<const char*, const char*> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "application/javascript; charset=utf-8"},
      {".mjs", "application/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".json", "application/json; charset=utf-8"},
      {".woff2", "font/woff2"},
      {".ico", "image/x-icon"},
  };
  // Endings are matched on a lower-cased copy, so "logo.PNG" reads as image/png. The first
  // matching entry in table order wins, and anything else is application/octet-stream.
  const std::string bas = commun::minuscules_ascii(chemin);
  for (const auto& [fin, type] : kTypes) {
    if (finit_par(bas, fin)) return type;
  }
  return "application/octet-stream";
}

std::optional<Ressource> lire_ressource_statique(const SourcePages& source,
                                                 const std::string& chemin) {
  // Every leading slash is dropped, so "/assets/app.js" and "//assets/app.js" both name
  // "assets/app.js"; a path made only of slashes becomes the empty name.
  const auto debut = chemin.find_first_not_of('/');
  const std::string relatif = debut == std::string::npos ? std::string{} : chemin.substr(debut);
  // Nothing outside the front-end can be named: no parent step, no NUL that
  // would cut the name short, no backslash that a Windows layer reads as a
  // separator.
  if (relatif.find("..") != std::string::npos || relatif.find('\0') != std::string::npos ||
      relatif.find('\\') != std::string::npos) {
    return std::nullopt;
  }
  // The asset callback is asked first, even for the empty name, and whatever it returns, including
  // its own fallback pages, is taken as is.
  if (source.lire_asset) {
    if (auto asset = source.lire_asset(relatif)) return asset;
  }
  // The build folder is tried only for a non-empty name and only when a folder is set.
  if (relatif.empty() || source.dossier_build.empty()) return std::nullopt;
  return lire_dans_build(source.dossier_build, relatif);
}

ReponseHttp servir_page(const SourcePages& source, const std::string& chemin_decode) {
  const std::string prefixe = "/rejoindre-equipe";
  // The root and the join path with anything under it always get the index page, even
  // "/rejoindre-equipe/code.txt" with its dot.
  if (chemin_decode == "/" || chemin_decode == prefixe ||
      chemin_decode.rfind(prefixe + "/", 0) == 0) {
    return page_index(source);
  }
  // A last segment with no dot, such as "/equipe" or the empty segment of "/dossier/", is taken as
  // a front-end page and gets the index page.
  const auto barre = chemin_decode.rfind('/');
  const std::string segment =
      barre == std::string::npos ? chemin_decode : chemin_decode.substr(barre + 1);
  if (segment.find('.') == std::string::npos) return page_index(source);
  // Only names with a dot in their last segment are looked up as files; a miss is a plain 404.
  auto fichier = lire_ressource_statique(source, chemin_decode);
  if (!fichier) return reponse_texte(404, "Not Found");
  return {200, std::move(fichier->type), std::move(fichier->octets)};
}

}  // namespace talmor::lan
