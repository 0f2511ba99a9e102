/*
 * Turns a request address into an HTTP answer from the embedded table. servir_ressource strips the
 * origin, query and fragment and passes the path to resoudre_ressource, which normalises it, tries
 * up to four keys ending with the page, and types the bytes found. For an HTML answer,
 * composer_politique parses the configured Content-Security-Policy into directives, appends the
 * table-wide and page-specific hash sources to script-src and style-src, and writes the directives
 * back out.
 */
#include "host/ressources/resolution.h"

#include <algorithm>

#include "commun/texte.h"

namespace talmor::host {

namespace {

struct Directive {
  std::string nom;
  std::vector<std::string> sources;
};

std::string_view rogner(std::string_view texte) {
  const auto debut = texte.find_first_not_of(" \t\r\n\f");
  if (debut == std::string_view::npos) return {};
  const auto fin = texte.find_last_not_of(" \t\r\n\f");
  return texte.substr(debut, fin - debut + 1);
}

// Keeps empty pieces, so "a;;b" gives three. The loop runs while debut <= size so the last piece
// is emitted: "a;b" finds ';' at 1, then fin becomes 3, and debut 4 ends the loop.
std::vector<std::string> decouper(std::string_view texte, char separateur) {
  std::vector<std::string> morceaux;
  std::size_t debut = 0;
  while (debut <= texte.size()) {
    const auto fin = std::min(texte.find(separateur, debut), texte.size());
    morceaux.emplace_back(texte.substr(debut, fin - debut));
    debut = fin + 1;
  }
  return morceaux;
}

// Empty directives, as from ";;" or a trailing ';', are dropped, and runs of spaces collapse
// because empty words are skipped; tabs inside a directive are not separators.
std::vector<Directive> analyser_politique(std::string_view politique) {
  std::vector<Directive> directives;
  for (const std::string& morceau : decouper(politique, ';')) {
    const std::string_view directive = rogner(morceau);
    if (directive.empty()) continue;
    Directive lue;
    for (std::string& mot : decouper(directive, ' ')) {
      if (mot.empty()) continue;
      if (lue.nom.empty()) {
        lue.nom = std::move(mot);
      } else {
        lue.sources.push_back(std::move(mot));
      }
    }
    directives.push_back(std::move(lue));
  }
  return directives;
}

// With no hashes nothing changes, so a kind without sources never creates its directive; only the
// first directive of that name is completed.
void completer_directive(std::vector<Directive>& directives, std::string_view nom,
                         const std::vector<std::string_view>& empreintes) {
  if (empreintes.empty()) return;
  auto directive = std::find_if(directives.begin(), directives.end(),
                                [&](const Directive& d) { return d.nom == nom; });
  // A new directive lands after all configured ones, and the iterator is taken again from end()
  // because push_back may reallocate.
  if (directive == directives.end()) {
    directives.push_back({std::string(nom), {}});
    directive = directives.end() - 1;
  }
  auto& sources = directive->sources;
  // 'self' is added once, after the configured sources and before the hashes: "style-src 'none'"
  // becomes "style-src 'none' 'self' 'sha256-s'".
  if (std::find(sources.begin(), sources.end(), "'self'") == sources.end()) {
    sources.emplace_back("'self'");
  }
  sources.insert(sources.end(), empreintes.begin(), empreintes.end());
}

}  // namespace

std::string composer_politique(std::string_view politique_configuree,
                               const RessourcesIntegrees& table, std::string_view cle_servie) {
  // Table-wide script hashes come first, then those of the page entry whose key equals the served
  // key; entries of other pages are ignored.
  std::vector<EmpreinteSource> empreintes(table.empreintes_scripts.begin(),
                                          table.empreintes_scripts.end());
  for (const EmpreintesPage& page : table.empreintes_pages) {
    if (page.cle == cle_servie)
      empreintes.insert(empreintes.end(), page.empreintes.begin(), page.empreintes.end());
  }
  std::vector<std::string_view> scripts, styles;
  for (const EmpreinteSource& empreinte : empreintes) {
    (empreinte.sorte == SorteEmpreinte::script ? scripts : styles).push_back(empreinte.source);
  }
  std::vector<Directive> directives = analyser_politique(politique_configuree);
  completer_directive(directives, "script-src", scripts);
  completer_directive(directives, "style-src", styles);

  std::string texte;
  for (const Directive& directive : directives) {
    if (!texte.empty()) texte += "; ";
    texte += directive.nom;
    for (const std::string& source : directive.sources) {
      texte += ' ';
      texte += source;
    }
  }
  return texte;
}

Resultat<RessourceResolue> resoudre_ressource(const RessourcesIntegrees& table,
                                              const std::optional<std::string>& politique,
                                              std::string_view chemin) {
  if (!chemin.empty() && chemin.back() == '/') chemin.remove_suffix(1);
  std::string nom = commun::remplacer_utf8_invalide(commun::decoder_pourcent(chemin));
  if (nom.empty()) {
    nom = "index.html";
  } else if (nom.front() == '/') {
    nom.erase(0, 1);
  }

  std::optional<std::string> octets;
  std::string cle_servie;
  // For "rejoindre-equipe" the keys tried are "/rejoindre-equipe", "/rejoindre-equipe.html",
  // "/rejoindre-equipe/index.html", then "/index.html". An absent key and a stream that fails to
  // decompress both count as a miss, so the page answers any path naming no readable file.
  for (std::string cle : {cle_ressource(nom), cle_ressource(nom + ".html"),
                          cle_ressource(nom + "/index.html"), std::string("/index.html")}) {
    octets = lire_ressource_integree(table, cle);
    if (octets) {
      cle_servie = std::move(cle);
      break;
    }
  }
  if (!octets) return Erreur{"asset not found: " + nom};

  RessourceResolue resolue;
  if (cle_servie.ends_with(".html")) {
    resolue.octets = commun::remplacer_utf8_invalide(*octets);
    if (politique) resolue.politique = composer_politique(*politique, table, cle_servie);
  } else {
    resolue.octets = std::move(*octets);
  }
  resolue.type_mime = type_mime_ressource(resolue.octets, nom);
  return resolue;
}

ReponseHttp servir_ressource(const RessourcesIntegrees& table,
                             const std::optional<std::string>& politique, std::string_view origine,
                             std::string_view adresse) {
  std::string_view chemin = adresse;
  if (chemin.starts_with(origine)) chemin.remove_prefix(origine.size());
  // Cuts at the first '?' or '#': "/assets/index-x.js?v=2#haut" leaves "/assets/index-x.js".
  chemin = chemin.substr(0, chemin.find_first_of("?#"));

  ReponseHttp reponse;
  reponse.entetes.emplace_back("Access-Control-Allow-Origin", std::string(origine));
  auto resolue = resoudre_ressource(table, politique, chemin);
  // Any resolution failure becomes a 500 whose plain-text body is the error message.
  if (!resolue.ok()) {
    reponse.statut = 500;
    reponse.entetes.emplace_back("Content-Type", "text/plain");
    reponse.corps = resolue.erreur();
    return reponse;
  }
  RessourceResolue ressource = std::move(resolue).valeur();
  reponse.entetes.emplace_back("Content-Type", std::move(ressource.type_mime));
  if (ressource.politique) {
    reponse.entetes.emplace_back("Content-Security-Policy", std::move(*ressource.politique));
  }
  reponse.corps = std::move(ressource.octets);
  return reponse;
}

}  // namespace talmor::host
