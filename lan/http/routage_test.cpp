/*
 * Tests session checking, secret stripping and routing. The session tests run
 * `verifier_session_wifi` against boundary cases; they check both the error text and whether the
 * session ends up marked revoked. The router tests build a router with one open route, one guarded
 * route and one throwing route, plus an echoing page handler. They then probe method and path
 * matching, lock handling, the injected clock, the 401 path and the 500 path.
 */
#include "lan/http/routage.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace talmor::lan {
namespace {

// Fixed clock value, injected through `env.horloge` and passed directly to the session checks.
constexpr std::uint64_t maintenant = 1'700'000'000'000;
// Every test session holds this token; tokens of another length or content must not match it.
const std::string jeton = std::string(64, 'a');

Json compte(const char* id, Json actif = true) {
  return {{"id", id}, {"identifiant", "awa"}, {"actif", actif}, {"pin_hash_hex", "ff"}};
}

// Builds a session for account `compte_id` that is not yet revoked; `activite` absent leaves out
// `derniere_activite_ms`.
Json session(std::uint64_t expire, std::optional<std::uint64_t> activite,
             const char* compte_id = "c1") {
  Json s = {
      {"token", jeton}, {"compte_id", compte_id}, {"expire_le_ms", expire}, {"revoquee", false}};
  if (activite) s["derniere_activite_ms"] = *activite;
  return s;
}

struct CasVerification {
  const char* nom;
  Json session;
  Json compte;
  std::string erreur;  // empty: success
  // The expected value of the session's "revoquee" field after the check, checked on success as
  // well as failure.
  bool revoquee_apres;
};

class VerificationSessionTest : public testing::TestWithParam<CasVerification> {};

TEST_P(VerificationSessionTest, OrdreEtBornes) {
  const auto& cas = GetParam();
  DonneesWifi d;
  d.sessions = {cas.session};
  // An unrelated account comes first, so the lookup must match by id and not by position.
  d.comptes = {compte("autre"), cas.compte};
  auto resultat = verifier_session_wifi(d, jeton, maintenant);
  if (cas.erreur.empty()) {
    ASSERT_TRUE(resultat.ok()) << resultat.erreur();
    EXPECT_EQ(resultat.valeur().position, 0u);
    EXPECT_EQ(resultat.valeur().compte, cas.compte);
    // A success must write the check time back as the session's latest activity.
    EXPECT_EQ(d.sessions[0]["derniere_activite_ms"], maintenant);
  } else {
    ASSERT_FALSE(resultat.ok());
    EXPECT_EQ(resultat.erreur(), cas.erreur);
  }
  EXPECT_EQ(d.sessions[0]["revoquee"], cas.revoquee_apres);
}

// One millisecond past the clock, so the session's absolute expiry is never the cause of failure.
const std::uint64_t demain = maintenant + 1;
// The cases straddle each limit. Expiry equal to now passes, while one millisecond earlier fails.
// Idleness of 300000 ms passes, while 300001 ms fails. Future activity counts as no idleness. An
// "actif" given as the text "true" does not count as active. A missing account fails without
// revoking.
INSTANTIATE_TEST_SUITE_P(
    Cas, VerificationSessionTest,
    testing::Values(
        CasVerification{"valide", session(demain, maintenant - 10), compte("c1"), "", false},
        CasVerification{"expire_maintenant_passe", session(maintenant, maintenant), compte("c1"),
                        "", false},
        CasVerification{"inactive_300000_passe", session(demain, maintenant - 300'000),
                        compte("c1"), "", false},
        CasVerification{"activite_future_passe", session(demain, maintenant + 9), compte("c1"), "",
                        false},
        CasVerification{"inactive_300001", session(demain, maintenant - 300'001), compte("c1"),
                        "Session expirée après 5 minutes d'inactivité.", true},
        CasVerification{"sans_activite", session(demain, std::nullopt), compte("c1"),
                        "Session expirée après 5 minutes d'inactivité.", true},
        CasVerification{"expiree", session(maintenant - 1, maintenant), compte("c1"),
                        "Session expirée (durée maximale de 24 heures atteinte).", true},
        // Age is checked before idleness, and both before the account.
        CasVerification{"expiree_et_inactive", session(maintenant - 1, std::nullopt), compte("x"),
                        "Session expirée (durée maximale de 24 heures atteinte).", true},
        CasVerification{"compte_absent", session(demain, maintenant), compte("x"),
                        "Compte collaborateur introuvable.", false},
        CasVerification{"compte_inactif", session(demain, maintenant), compte("c1", "true"),
                        "Ce compte a été révoqué par le Propriétaire.", true},
        CasVerification{"sans_compte_id_trouve_id_vide", session(demain, maintenant, ""),
                        compte(""), "", false}),
    [](const auto& info) { return std::string(info.param.nom); });

// Covers an empty token, a token of the wrong length, a wrong token of the right length, and a
// revoked session ahead of a valid one.
TEST(VerificationSession, JetonVideInconnuOuRevoque) {
  DonneesWifi d;
  d.comptes = {compte("c1")};
  d.sessions = {session(maintenant + 1, maintenant)};
  EXPECT_EQ(verifier_session_wifi(d, "", maintenant).erreur(), "Jeton de session manquant.");
  EXPECT_EQ(verifier_session_wifi(d, "aaa", maintenant).erreur(), "Session inconnue ou expirée.");
  EXPECT_EQ(verifier_session_wifi(d, std::string(64, 'b'), maintenant).erreur(),
            "Session inconnue ou expirée.");
  d.sessions[0]["revoquee"] = true;
  d.sessions.push_back(session(maintenant + 1, maintenant));
  // The first session holding the token decides, even when a later one is valid.
  EXPECT_EQ(verifier_session_wifi(d, jeton, maintenant).erreur(),
            "Session révoquée par le Propriétaire.");
}

// A session without `compte_id` is looked up under an empty id, which an account with no "id"
// field does not match.
TEST(VerificationSession, SansCompteIdNeTrouvePasUnCompteSansId) {
  DonneesWifi d;
  d.comptes = {{{"actif", true}}};
  Json s = session(maintenant + 1, maintenant);
  s.erase("compte_id");
  d.sessions = {s};
  EXPECT_EQ(verifier_session_wifi(d, jeton, maintenant).erreur(),
            "Compte collaborateur introuvable.");
}

// Only the four secret keys go; every other field, including unknown ones, stays.
TEST(ComptePublic, RetireLesQuatreSecrets) {
  Json c = {{"id", "c1"},          {"identifiant", "awa"},         {"role", "operateur"},
            {"actif", true},       {"premier_acces", false},       {"sel_hex", "s"},
            {"pin_hash_hex", "p"}, {"mot_de_passe_hash_hex", "m"}, {"reconnect_secret", "r"},
            {"autre", 1}};
  EXPECT_EQ(compte_public(c), (Json{{"id", "c1"},
                                    {"identifiant", "awa"},
                                    {"role", "operateur"},
                                    {"actif", true},
                                    {"premier_acces", false},
                                    {"autre", 1}}));
  // A non-object passes through unchanged.
  EXPECT_EQ(compte_public(Json::array({1})), Json::array({1}));
}

// A router with one open route, one guarded route and a page handler that
// says what it received.
class RouteurTest : public testing::Test {
 protected:
  // The clock is fixed at `maintenant`, so the route's `t` field and the session checks can be
  // predicted.
  RouteurTest() {
    env.horloge = [] { return maintenant; };
    routeur.enregistrer(
        {"GET", "/api/wifi/info", ControleSession::sans, [this](ContexteRoute& c) {
           // Records whether the lock was already held while the body ran.
           verrou_tenu = !donnees.verrou.try_lock();
           if (!verrou_tenu) donnees.verrou.unlock();
           return reponse_json(200, Json{{"revision", c.donnees.revision}, {"t", c.maintenant}});
         }});
    // Guarded route: it echoes the verified account's id, proving that the body received the
    // session.
    routeur.enregistrer({"POST", "/api/wifi/mutate", ControleSession::exigee, [](ContexteRoute& c) {
                           return reponse_json(200, Json{{"compte", c.session->compte["id"]}});
                         }});
    routeur.enregistrer({"POST", "/api/wifi/panne", ControleSession::sans,
                         [](ContexteRoute&) -> ReponseHttp { throw std::runtime_error("x"); }});
    routeur.definir_pages(
        [](const RequeteWifi& r) { return reponse_texte(200, "page " + r.chemin); });
  }

  // Sends a request through the blocking `repondre`; a token is given only when the caller passes
  // one.
  ReponseHttp repondre(const std::string& methode, const std::string& chemin,
                       const std::string& jeton_requete = "") {
    RequeteWifi r;
    r.methode = methode;
    r.chemin = chemin;
    r.jeton = jeton_requete;
    return routeur.repondre(r, donnees, env);
  }

  DonneesVerrouillees donnees;
  EnvironnementWifi env;
  RouteurWifi routeur;
  bool verrou_tenu = false;
};

TEST_F(RouteurTest, TableDesMethodesEtChemins) {
  struct Cas {
    const char* methode;
    const char* chemin;
    int statut;
    const char* corps;
  };
  // Matching is exact. Lowercase "options" is not a pre-flight. "POST" on a "GET" route gets 405.
  // "GET" on a "POST" route, a "HEAD" and any path differing by case or a trailing slash all fall
  // through to the page handler.
  for (const Cas& cas : std::vector<Cas>{
           {"OPTIONS", "/nulle/part", 204, ""},
           {"options", "/api/wifi/info", 405, "Method Not Allowed"},
           {"PUT", "/api/wifi/info", 405, "Method Not Allowed"},
           {"DELETE", "/", 405, "Method Not Allowed"},
           {"POST", "/api/wifi/info", 405, "Method Not Allowed"},
           {"GET", "/api/wifi/mutate", 200, "page /api/wifi/mutate"},
           {"HEAD", "/api/wifi/info", 200, "page /api/wifi/info"},
           {"GET", "/api/wifi/info/", 200, "page /api/wifi/info/"},
           {"GET", "/API/wifi/info", 200, "page /API/wifi/info"},
       }) {
    ReponseHttp r = repondre(cas.methode, cas.chemin);
    EXPECT_EQ(r.statut, cas.statut) << cas.methode << " " << cas.chemin;
    EXPECT_EQ(r.corps, cas.corps) << cas.methode << " " << cas.chemin;
    EXPECT_EQ(r.type_contenu, "text/plain") << cas.methode << " " << cas.chemin;
  }
}

TEST_F(RouteurTest, RouteSousLeVerrouAvecLHorlogeInjectee) {
  ReponseHttp r = repondre("GET", "/api/wifi/info");
  // Expects a fresh `DonneesVerrouillees` to hold revision 1, and the route to see the injected
  // time.
  EXPECT_EQ(r.corps, "{\"revision\":1,\"t\":1700000000000}");
  EXPECT_TRUE(verrou_tenu);
  // The lock must be free once `repondre` has returned.
  EXPECT_TRUE(donnees.verrou.try_lock()) << "verrou rendu après la réponse";
  donnees.verrou.unlock();
}

TEST_F(RouteurTest, ControleDeSessionAvantLeCorps) {
  ReponseHttp sans = repondre("POST", "/api/wifi/mutate");
  EXPECT_EQ(sans.statut, 401);
  // Without a token the body never runs; the 401 body lists "erreur" before "ok" in this
  // serialisation.
  EXPECT_EQ(sans.corps, "{\"erreur\":\"Jeton de session manquant.\",\"ok\":false}");

  donnees.valeur.comptes = {compte("c1")};
  donnees.valeur.sessions = {session(maintenant + 1, maintenant - 5)};
  ReponseHttp avec = repondre("POST", "/api/wifi/mutate", jeton);
  EXPECT_EQ(avec.statut, 200);
  EXPECT_EQ(avec.corps, "{\"compte\":\"c1\"}");
  // A successful check through the router also refreshes the stored session.
  EXPECT_EQ(donnees.valeur.sessions[0]["derniere_activite_ms"], maintenant);
}

TEST_F(RouteurTest, CorpsQuiEchoueRepond500EtRendLeVerrou) {
  ReponseHttp r = repondre("POST", "/api/wifi/panne");
  EXPECT_EQ(r.statut, 500);
  EXPECT_EQ(lire_corps_json(r.corps)["ok"], false);
  // The throwing body must still leave the lock free.
  EXPECT_TRUE(donnees.verrou.try_lock());
  donnees.verrou.unlock();
}

// Without a page handler, an unmatched "GET" falls back to 404.
TEST(RouteurSansPages, GetNonRouteRepond404) {
  RouteurWifi routeur;
  DonneesVerrouillees donnees;
  RequeteWifi r;
  r.methode = "GET";
  r.chemin = "/";
  EXPECT_EQ(routeur.repondre(r, donnees, EnvironnementWifi{}).statut, 404);
}

}  // namespace
}  // namespace talmor::lan
