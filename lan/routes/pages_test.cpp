/*
 * Checks the page routes against BancPages. BancPages is a temporary folder holding a build tree,
 * plus a small asset table whose lookup falls back to "<path>.html", "<path>/index.html" and
 * finally "index.html". The tests cover marker injection, which paths get the index page, and
 * files from either source. They also cover content types by ending and a set of paths that must
 * never reach a file outside the build folder.
 */
#include "lan/routes/pages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "commun/essais/dossier_essai.h"

namespace talmor::lan {
namespace {

namespace fs = std::filesystem;

// An asset table of a few files, with the table's own fallbacks.
struct BancPages {
  // The stored types differ from what type_mime_fichier or page_index would give, so each test can
  // tell which source answered.
  std::map<std::string, Ressource> table = {
      {"index.html", {"<html><head><title>T</title></head><body></body></html>", "text/html"}},
      {"assets/app.js", {"console.log(1)", "text/javascript"}},
  };
  commun::essai::DossierEssai dossier{"talmor-pages"};
  fs::path racine = dossier.chemin();
  SourcePages source;

  BancPages() {
    // dist holds images/logo.PNG. secret.json sits beside dist, outside it, and dist/lien.json is
    // a symbolic link to it, so a name inside the folder points outside.
    fs::create_directories(racine / "dist" / "images");
    ecrire(racine / "dist" / "images" / "logo.PNG", "png");
    ecrire(racine / "secret.json", "{}");
    fs::create_symlink(racine / "secret.json", racine / "dist" / "lien.json");
    source.dossier_build = racine / "dist";
    // Tries the path, then the path with ".html", then the path with "/index.html", then
    // index.html itself, so any name the table lacks answers with the stored index page.
    source.lire_asset = [this](const std::string& chemin) -> std::optional<Ressource> {
      for (const std::string& essai :
           {chemin, chemin + ".html", chemin + "/index.html", std::string("index.html")}) {
        if (auto it = table.find(essai); it != table.end()) return it->second;
      }
      return std::nullopt;
    };
  }

  static void ecrire(const fs::path& chemin, const std::string& texte) {
    std::ofstream(chemin) << texte;
  }
};

TEST(InjecterBalise, AvantLePremierHead) {
  EXPECT_EQ(injecter_balise_hote_wifi("<head></head><x></head>"),
            std::string("<head>") + kBaliseHoteWifi + "</head><x></head>");
  // Pins the marker at 44 characters.
  EXPECT_EQ(std::string(kBaliseHoteWifi).size(), 44u);
}

TEST(ServirPage, PagesIndexAvecLaBalise) {
  BancPages banc;
  const std::string attendu =
      std::string("<html><head><title>T</title>") + kBaliseHoteWifi + "</head><body></body></html>";
  // Each path reaches the index: the join prefix even with a dotted tail, and paths whose last
  // segment has no dot, including the empty one after a trailing slash.
  for (const char* chemin : {"/", "/rejoindre-equipe", "/rejoindre-equipe/code.txt", "/equipe",
                             "/api/wifi/mutate", "/dossier/"}) {
    auto page = servir_page(banc.source, chemin);
    EXPECT_EQ(page.statut, 200) << chemin;
    EXPECT_EQ(page.type_contenu, "text/html; charset=utf-8") << chemin;
    EXPECT_EQ(page.corps, attendu) << chemin;
  }
  // An index without "</head>" gets the marker in front, and its invalid byte comes back as the
  // UTF-8 replacement character.
  banc.table["index.html"].octets = "<p>sans tete\xff</p>";
  EXPECT_EQ(servir_page(banc.source, "/").corps,
            std::string(kBaliseHoteWifi) + "<p>sans tete\xEF\xBF\xBD</p>");
}

TEST(ServirPage, Fichiers) {
  BancPages banc;
  auto script = servir_page(banc.source, "/assets/app.js");
  EXPECT_EQ(script.statut, 200);
  // A file from the table keeps the table's own type.
  EXPECT_EQ(script.type_contenu, "text/javascript");
  EXPECT_EQ(script.corps, "console.log(1)");
  // The table's own fallback answers the stored index page, without the marker.
  auto repli = servir_page(banc.source, "/inconnu.css");
  EXPECT_EQ(repli.statut, 200);
  EXPECT_EQ(repli.corps, banc.table["index.html"].octets);

  // With the table empty, only the build folder answers, and the upper-case ending still maps to
  // image/png.
  banc.table.clear();
  auto image = servir_page(banc.source, "/images/logo.PNG");
  EXPECT_EQ(image.statut, 200);
  EXPECT_EQ(image.type_contenu, "image/png");
  EXPECT_EQ(image.corps, "png");
  auto absent = servir_page(banc.source, "/absent.css");
  EXPECT_EQ(absent.statut, 404);
  EXPECT_EQ(absent.corps, "Not Found");
  // Without any index, the index page itself is a plain-text 404.
  auto sans_index = servir_page(banc.source, "/rejoindre-equipe");
  EXPECT_EQ(sans_index.statut, 404);
  EXPECT_EQ(sans_index.type_contenu, "text/plain");
  EXPECT_EQ(sans_index.corps, "index.html introuvable");
}

TEST(ServirPage, JamaisHorsDuDossier) {
  BancPages banc;
  banc.table.clear();
  // Each path is refused. The cases are ".." anywhere, even inside a name or before decoding, a
  // backslash, and an embedded NUL (that string holds 19 bytes). Two more are a link leading
  // outside dist and a name that is no file though a folder called images exists.
  for (const std::string& chemin :
       {std::string("/../secret.json"), std::string("/images/..%2F..%2Fsecret.json"),
        std::string("/a..b.json"), std::string("/..\\secret.json"),
        std::string("/images\\logo.PNG"), std::string("/images/logo.PNG\0.x", 19),
        std::string("/lien.json"), std::string("/images.json")}) {
    auto reponse = servir_page(banc.source, chemin);
    EXPECT_EQ(reponse.statut, 404) << chemin;
    EXPECT_EQ(reponse.corps, "Not Found") << chemin;
  }
}

TEST(TypeMime, ParTerminaison) {
  const std::pair<const char*, const char*> cas[] = {
      {"a.HTML", "text/html; charset=utf-8"},
      {"a.mjs", "application/javascript; charset=utf-8"},
      {"a.css", "text/css; charset=utf-8"},
      {"a.svg", "image/svg+xml"},
      {"a.jpeg", "image/jpeg"},
      {"a.json", "application/json; charset=utf-8"},
      {"a.woff2", "font/woff2"},
      {"a.ico", "image/x-icon"},
      {"a.txt", "application/octet-stream"},
  };
  for (const auto& [chemin, type] : cas) EXPECT_EQ(type_mime_fichier(chemin), type) << chemin;
}

}  // namespace
}  // namespace talmor::lan
