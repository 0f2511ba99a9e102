// The real window and web view on the real table, under Xvfb.
#include "host/platform/fenetre.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "commun/essais/dossier_essai.h"
#include "host/essais/page_essai.h"

namespace talmor::host {
namespace {

namespace fs = std::filesystem;

// The program's commands plus three stand-ins: one with arguments to refuse,
// one answered from a worker thread, one that gives back a long text.
std::vector<Commande> commandes_essai() {
  // Copies the program's real command list so the window answers exactly the commands the program
  // ships, then appends the test commands after them.
  std::vector<Commande> commandes(commandes_programme().begin(), commandes_programme().end());
  // One text argument "nom"; a null value is refused by argument checking before the lambda runs,
  // as the refusal test below expects.
  commandes.push_back(synchrone(
      "essai_nom", [](const std::string& nom) { return "Bonjour " + nom; }, arg_texte("nom")));
  // Joins two text arguments so a long raw text and a short one can be compared byte for byte in
  // the same call.
  commandes.push_back(synchrone(
      "essai_echo", [](const std::string& texte, const std::string& fin) { return texte + fin; },
      arg_texte("texte"), arg_texte("fin")));
  // Answered asynchronously with interruption_tache; its Resultat error becomes the promise's
  // rejection text.
  commandes.push_back(asynchrone(
      "essai_tache", interruption_tache,
      [](const std::string& nom) -> Resultat<std::string> {
        // An empty name reaches the command and comes back to the page as a rejection carrying
        // exactly this text.
        if (nom.empty()) return Erreur{"Nom manquant."};
        // The result is itself text, so the page receives it as a JSON string, hence the escaped
        // quotes expected below.
        return "{\"nom\":\"" + nom + "\"}";
      },
      arg_texte("nom")));
  return commandes;
}

// One window for the whole suite: tests share its page, so state they touch, such as the runtime's
// actif flag, carries from one test to the next.
class Fenetre : public testing::Test {
 protected:
  // The load outcome is kept in charge_ and checked in each SetUp, so every test fails with the
  // same message when the page never loaded.
  static void SetUpTestSuite() {
    donnees_ = new commun::essai::DossierEssai("talmor-fenetre");
    page_ = new PageEssai(donnees_->chemin(), commandes_essai());
    charge_ = page_->attendre_chargement();
  }
  // The page is deleted before the folder it was built on.
  static void TearDownTestSuite() {
    delete page_;
    delete donnees_;
  }
  void SetUp() override { ASSERT_TRUE(charge_) << "la page ne s'est pas chargée"; }

  static inline commun::essai::DossierEssai* donnees_ = nullptr;
  static inline PageEssai* page_ = nullptr;
  static inline bool charge_ = false;
};

TEST_F(Fenetre, LaPageDeLaTableSAfficheSousLaPolitiqueComposee) {
  // The title comes back as a JSON string, quotes included, with the em dash kept as is.
  EXPECT_EQ(page_->executer("return document.title;"),
            (Issue{false, "\"TALMOR Terres Vives Pro — Application hors ligne TALMOR\""}));
  // The main script ran (it is admitted by its hash source): the root
  // element gets the application's content.
  EXPECT_EQ(
      page_->executer("for (let i = 0; i < 200 && !document.getElementById('root')"
                      "?.childElementCount; i++) await new Promise((ok) => setTimeout(ok, 50));"
                      "return document.getElementById('root').childElementCount > 0;"),
      (Issue{false, "true"}));
  // The header's script-src holds no 'unsafe-inline': an inline script is refused.
  EXPECT_EQ(page_->executer("const s = document.createElement('script');"
                            "s.textContent = 'window.__enLigne = true;';"
                            "document.head.appendChild(s);"
                            "return window.__enLigne === true;"),
            (Issue{false, "false"}));
}

TEST_F(Fenetre, LaPageEstUnContexteSurAvecCryptoEtIndexedDB) {
  // These values hold only in a secure context; the origin shows the page is served from the
  // talmor scheme.
  EXPECT_EQ(page_->executer("return [isSecureContext, typeof crypto.subtle.digest,"
                            " crypto.randomUUID().length, location.origin];"),
            (Issue{false, "[true,\"function\",36,\"talmor://localhost\"]"}));
  // A full IndexedDB round trip in one page: create the store, write under key 1, read it back.
  EXPECT_EQ(page_->executer(R"JS(
      const base = await new Promise((ok, ko) => {
        const r = indexedDB.open('essai-fenetre', 1);
        r.onupgradeneeded = () => r.result.createObjectStore('fiches');
        r.onsuccess = () => ok(r.result);
        r.onerror = () => ko(r.error);
      });
      await new Promise((ok, ko) => {
        const t = base.transaction('fiches', 'readwrite');
        t.objectStore('fiches').put({ nom: 'Parcelle A' }, 1);
        t.oncomplete = ok; t.onerror = () => ko(t.error);
      });
      const lue = await new Promise((ok) => {
        const r = base.transaction('fiches').objectStore('fiches').get(1);
        r.onsuccess = () => ok(r.result);
      });
      return lue.nom;)JS"),
            (Issue{false, "\"Parcelle A\""}));
}

TEST_F(Fenetre, LesReponsesDesCommandesReviennentALaPage) {
  // Forces actif on so arreter_serveur_wifi has something to stop; the load after it shows the
  // command really ran on the host side.
  page_->runtime().actif->store(true);
  // A command that returns nothing answers JSON null.
  EXPECT_EQ(page_->invoquer("arreter_serveur_wifi"), (Issue{false, "null"}));
  EXPECT_FALSE(page_->runtime().actif->load());
  EXPECT_EQ(page_->invoquer("essai_nom", R"({"nom": "Awa"})"), (Issue{false, "\"Bonjour Awa\""}));
  // The task returns text holding JSON, so it arrives as a JSON string: {"nom":"Kofi"} becomes
  // "{\"nom\":\"Kofi\"}".
  EXPECT_EQ(page_->invoquer("essai_tache", R"({"nom": "Kofi"})"),
            (Issue{false, "\"{\\\"nom\\\":\\\"Kofi\\\"}\""}));
  EXPECT_EQ(page_->executer("return window.__TALMOR__.core.invoke === window.__TALMOR__.invoke;"),
            (Issue{false, "true"}));
}

// The page's file save (enregistrerFichier) inside the window: the command
// interface it picks and the argument object it sends, under a throw-away HOME.
TEST_F(Fenetre, UnFichierDeLaPageEstEnregistreSousLeDossierDocuments) {
  const fs::path profil = *donnees_ / "profil";
  // HOME is saved so it can be put back; a null pointer means it was unset, restored by unsetenv
  // rather than by setting an empty value.
  const char* ancien = std::getenv("HOME");
  const std::optional<std::string> home_avant =
      ancien != nullptr ? std::optional<std::string>(ancien) : std::nullopt;
  setenv("HOME", profil.c_str(), 1);
  // The command reads HOME during the call, so HOME is changed just before it and restored right
  // after, keeping the rest of the shared process off the throw-away profile.
  const Issue issue = page_->executer(R"JS(
      return await window.__TALMOR__.core.invoke('enregistrer_fichier_local', {
        dossierApp: 'TALMOR Terres Vives Pro',
        nomFichier: 'Récolte 2026.pdf',
        contenuBase64: 'JVBERi0xLjQK',
        ouvrirApres: false,
      });)JS");
  if (home_avant) {
    setenv("HOME", home_avant->c_str(), 1);
  } else {
    unsetenv("HOME");
  }

  // The expected name has the é of "Récolte" written as one underscore, while the space, digits
  // and dot stay.
  const fs::path attendu = profil / "Documents" / "TALMOR Terres Vives Pro" / "R_colte 2026.pdf";
  // The command answers with the written file's full path as a JSON string.
  EXPECT_EQ(issue, (Issue{false, "\"" + attendu.string() + "\""}));
  // Read in binary so the bytes on disk are compared exactly with the decoded content.
  std::ifstream flux(attendu, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(flux), {}), "%PDF-1.4\n");
}

// Each kind of failure rejects the promise with its own text: unknown command, wrong type, missing
// key, and the command's own error.
TEST_F(Fenetre, LesRefusEtLesErreursRejettentLaPromesseAvecLeurTexte) {
  EXPECT_EQ(page_->invoquer("commande_inconnue"),
            (Issue{true, "Command commande_inconnue not found"}));
  // The type check names the argument and the command, so a null for a string is refused before
  // essai_nom runs.
  EXPECT_EQ(page_->invoquer("essai_nom", R"({"nom": null})"),
            (Issue{true,
                   "invalid args `nom` for command `essai_nom`: invalid type: null, "
                   "expected a string"}));
  // An empty argument object reaches essai_tache's checking, not the command itself.
  EXPECT_EQ(page_->invoquer("essai_tache", "{}"),
            (Issue{true,
                   "invalid args `nom` for command `essai_tache`: command essai_tache "
                   "missing required key nom"}));
  EXPECT_EQ(page_->invoquer("essai_tache", R"({"nom": ""})"), (Issue{true, "Nom manquant."}));
}

// A frame added to the page gets no bridge object, and even a well-formed message sent from its
// window is refused with the origin text.
TEST_F(Fenetre, UnCadreNAPasLePontEtSesMessagesSontRefuses) {
  EXPECT_EQ(page_->executer(R"JS(
      const cadre = document.createElement('iframe');
      document.body.appendChild(cadre);
      const w = cadre.contentWindow;
      const sansPont = w.__TALMOR__ === undefined;
      let refus = null;
      try {
        await w.webkit.messageHandlers.talmor.postMessage(
          JSON.stringify({ jeton: '', commande: 'arreter_serveur_wifi', arguments: {} }));
      } catch (e) { refus = e.message; }
      cadre.remove();
      return [sansPont, refus];)JS"),
            (Issue{false, "[true,\"Appel refusé : origine non autorisée\"]"}));
}

// Wrong token type, missing token, malformed JSON and a non-string object all get the same refusal
// text, so the page cannot tell them apart.
TEST_F(Fenetre, UnMessageSansLeJetonDuPontEstRefuse) {
  EXPECT_EQ(page_->executer(R"JS(
      const canal = window.webkit.messageHandlers.talmor;
      const refus = [];
      for (const message of [JSON.stringify({ jeton: 5, commande: 'arreter_serveur_wifi' }),
                             JSON.stringify({ commande: 'arreter_serveur_wifi' }), '[', { a: 1 }]) {
        try { await canal.postMessage(message); refus.push(null); } catch (e) { refus.push(e.message); }
      }
      return refus.every((texte) => texte === 'Appel refusé : origine non autorisée');)JS"),
            (Issue{false, "true"}));
}

// A long text argument travels raw beside the call's header, in pieces: it
// must arrive byte for byte, whatever it holds, and the other arguments with
// it. A surrogate pair straddles the first pieces' boundary (2^19 characters).
TEST_F(Fenetre, UnLongTexteArriveIntactAvecLesAutresArguments) {
  // (1 << 19) - 1 = 524287 letters put the emoji's two UTF-16 halves at indices 524287 and 524288,
  // across the first boundary; the motif then fills past 1,200,000 characters.
  EXPECT_EQ(page_->executer(R"JS(
      const motif = '🌾 Récolte « 7,5 t » "maïs" \\ \\" \u0000 nul\n\ttab {"a":[1]} \u2028 ';
      const texte = 'a'.repeat((1 << 19) - 1) + motif.repeat(Math.ceil(1200000 / motif.length));
      const fin = 'fin "ici" \\';
      const echo = await window.__TALMOR__.invoke('essai_echo', { texte, fin });
      const court = await window.__TALMOR__.invoke('essai_echo', { texte: motif, fin });
      return [echo === texte + fin, texte.length > 65536, court === motif + fin];)JS"),
            (Issue{false, "[true,true,true]"}));
}

// Raw messages are a JSON header, a NUL, then the text; five malformed forms must all be refused.
TEST_F(Fenetre, UnMessageBrutSansLeJetonDuPontEstRefuse) {
  // actif is set before and checked after: still true shows arreter_serveur_wifi never ran for any
  // of the messages.
  page_->runtime().actif->store(true);
  EXPECT_EQ(page_->executer(R"JS(
      const canal = window.webkit.messageHandlers.talmor;
      const entete = (champs) => JSON.stringify({ commande: 'arreter_serveur_wifi', arguments: {}, brut: 'x', ...champs });
      const refus = [];
      for (const message of [entete({}) + '\u0000' + 'a'.repeat(100000),
                             entete({ jeton: '0123456789abcdef0123456789abcdef' }) + '\u0000texte',
                             entete({ jeton: null, brut: 5 }) + '\u0000texte',
                             '\u0000' + entete({}),
                             JSON.stringify({ piece: 0 }) + '\u0000texte']) {
        try { await canal.postMessage(message); refus.push(null); } catch (e) { refus.push(e.message); }
      }
      return refus.every((texte) => texte === 'Appel refusé : origine non autorisée');)JS"),
            (Issue{false, "true"}));
  EXPECT_TRUE(page_->runtime().actif->load());
}

TEST_F(Fenetre, LaNavigationVersUneAutreOrigineEstRefusee) {
  // Setting location.href returns at once, so a second script waits 500 ms for the navigation
  // decision before the address is read.
  page_->executer("location.href = 'https://autre-origine.invalid/'; return null;");
  // The refusal comes before any request; give the decision a moment.
  page_->executer("await new Promise((ok) => setTimeout(ok, 500)); return null;");
  EXPECT_EQ(std::string(webkit_web_view_get_uri(page_->vue())).rfind("talmor://localhost/", 0), 0u);
  EXPECT_EQ(page_->executer("return location.origin;"), (Issue{false, "\"talmor://localhost\""}));
}

// A script prefix declaring `base`, shared by both pages of the persistence test so they open the
// same database and store.
constexpr const char* ouvrir_base = R"JS(
    const base = await new Promise((ok, ko) => {
      const r = indexedDB.open('essai-persistance', 1);
      r.onupgradeneeded = () => r.result.createObjectStore('fiches');
      r.onsuccess = () => ok(r.result);
      r.onerror = () => ko(r.error);
    });)JS";

// Two windows on the same folder in turn; the first one's scope closes it before the second opens.
TEST(Persistance, LaBaseDeLaPageSurvitALaFermetureDansLeDossierDeLIdentifiant) {
  const commun::essai::DossierEssai donnees("talmor-fenetre");
  {
    PageEssai page(donnees.chemin());
    ASSERT_TRUE(page.attendre_chargement());
    EXPECT_EQ(page.executer(std::string(ouvrir_base) + R"JS(
        await new Promise((ok, ko) => {
          const t = base.transaction('fiches', 'readwrite');
          t.objectStore('fiches').put('Parcelle A', 1);
          t.oncomplete = ok; t.onerror = () => ko(t.error);
        });
        base.close();
        return true;)JS"),
              (Issue{false, "true"}));
  }
  // Between the two windows the database must be on disk under the identifier's subfolder of the
  // data folder.
  EXPECT_TRUE(fs::exists(donnees / "com.talmor.terres-vives" / "databases" / "indexeddb"));
  {
    PageEssai page(donnees.chemin());
    ASSERT_TRUE(page.attendre_chargement());
    EXPECT_EQ(page.executer(std::string(ouvrir_base) + R"JS(
        return await new Promise((ok) => {
          const r = base.transaction('fiches').objectStore('fiches').get(1);
          r.onsuccess = () => ok(r.result ?? null);
        });)JS"),
              (Issue{false, "\"Parcelle A\""}));
  }
}

// What a page may be doing with its database at the moment the window leaves
// it: the next page must not wait for it.
struct TravailInacheve {
  // Only labels the case in SCOPED_TRACE output.
  const char* nom;
  // Run in the page about to be left, with `nom` the database's name; it
  // returns once the work is under way and keeps it open for good.
  const char* engager;
  // Run in the next page: the same database taken for writing.
  const char* reprendre;
};

// Both cases keep a transaction open forever: each put's success queues the next put, so the
// transaction never completes.
constexpr TravailInacheve kTravauxInacheves[] = {
    {"création de la base",
     R"JS(await new Promise((ok) => {
           const r = indexedDB.open(nom, 1);
           r.onupgradeneeded = () => {
             const fiches = r.result.createObjectStore('fiches');
             const encore = () => { fiches.put(Date.now(), 1).onsuccess = encore; };
             encore();
             ok();
           };
         });)JS",
     R"JS(await new Promise((ok, ko) => {
           const r = indexedDB.open(nom, 1);
           r.onupgradeneeded = () => r.result.createObjectStore('fiches');
           r.onsuccess = () => { r.result.close(); ok(); };
           r.onerror = () => ko(r.error);
         });)JS"},
    {"écriture",
     R"JS(const base = await new Promise((ok, ko) => {
           const r = indexedDB.open(nom, 1);
           r.onupgradeneeded = () => r.result.createObjectStore('fiches');
           r.onsuccess = () => ok(r.result);
           r.onerror = () => ko(r.error);
         });
         const fiches = base.transaction('fiches', 'readwrite').objectStore('fiches');
         const encore = () => { fiches.put(Date.now(), 1).onsuccess = encore; };
         encore();)JS",
     R"JS(await new Promise((ok, ko) => {
           const r = indexedDB.open(nom, 1);
           r.onsuccess = () => {
             const t = r.result.transaction('fiches', 'readwrite');
             t.objectStore('fiches').put('Parcelle A', 1);
             t.oncomplete = () => { r.result.close(); ok(); };
             t.onerror = () => ko(t.error);
           };
           r.onerror = () => ko(r.error);
         });)JS"},
};

TEST(PageQuittee, SonTravailInacheveSurLaBaseNeRetientPasLaPageSuivante) {
  const commun::essai::DossierEssai donnees("talmor-fenetre");
  PageEssai page(donnees.chemin());
  ASSERT_TRUE(page.attendre_chargement());
  // Gives each case its own database name and query string.
  int numero = 0;
  for (const TravailInacheve& travail : kTravauxInacheves) {
    SCOPED_TRACE(travail.nom);
    const std::string nom = "essai-page-quittee-" + std::to_string(numero);
    // The first case leaves for "?suivante=1", the second for "?suivante=2", so the new page is
    // recognised by location.search.
    const std::string suivante = "?suivante=" + std::to_string(++numero);
    // The name is written as a JSON literal so it enters the script as a quoted string.
    const std::string declaration = "const nom = " + Json(nom).dump() + ";";
    ASSERT_EQ(page.executer(declaration + travail.engager + "return true;"), (Issue{false, "true"}));
    // setTimeout lets this script return its result before the page is left.
    page.executer("setTimeout(() => location.assign(" + Json(suivante).dump() + ")); return null;");
    // executer answers in JSON, so location.search is compared with the JSON form of the query.
    ASSERT_TRUE(page.attendre(
        [&] { return page.executer("return location.search;").valeur == Json(suivante).dump(); },
        std::chrono::seconds(30)));
    // Far less than a second when nothing holds the base; without a limit a
    // frozen page would hold it until the window closes.
    EXPECT_EQ(page.executer(declaration + "return await Promise.race([(async () => {" +
                            travail.reprendre +
                            "return 'ouverte'; })(), new Promise((ok) => setTimeout(() => "
                            "ok('retenue'), 1000))]);"),
              (Issue{false, "\"ouverte\""}));
  }
}

}  // namespace
}  // namespace talmor::host
