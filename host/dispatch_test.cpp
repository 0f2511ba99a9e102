/*
 * Tests the command dispatch end to end through `acheminer_appel` and `traiter_invocation`:
 * unknown names, argument reading and its refusal texts, how each kind of body result becomes an
 * answer, and the threading of asynchronous commands. Each call gets a `Reponses` collector as its
 * responder, so answers sent from worker threads are gathered under a mutex and awaited with a
 * ten-second bound. The `Dispatch` fixture puts a `lan::WifiRuntime` in its `Application` before
 * any call, and the real table's commands read it through `arg_runtime()`. `DispatchSansEtat`
 * leaves it unset to check the refusal.
 */
#include "host/dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <latch>
#include <stdexcept>
#include <thread>

namespace talmor::host {

// Lets gtest print a failed `Reponse` comparison as the rejection flag followed by the JSON dump,
// for example `rejet "Command x not found"`.
void PrintTo(const Reponse& reponse, std::ostream* sortie) {
  *sortie << (reponse.rejet ? "rejet " : "") << reponse.valeur.dump();
}

namespace {

using namespace std::chrono_literals;

// Collects the answers of calls, from any thread.
class Reponses {
 public:
  Repondeur repondeur() {
    // The responder captures a raw pointer to this collector, so the collector must outlive every
    // call it is handed to. That includes calls answered later from a worker thread.
    return [this](Reponse reponse) {
      std::lock_guard verrou(verrou_);
      recues_.push_back(std::move(reponse));
      // Notifying under the lock wakes any `attendre` that is waiting for the count to reach its
      // target.
      arrivee_.notify_all();
    };
  }
  // The answers once `nombre` have come, or those there are after 10 s.
  std::vector<Reponse> attendre(std::size_t nombre) {
    std::unique_lock verrou(verrou_);
    // `wait_for` with a predicate also returns on timeout, and whatever has arrived is returned
    // either way. A missing answer therefore shows as a short vector instead of a hang. With
    // `nombre` 0 it returns at once, which lets a test check that nothing has been answered yet.
    arrivee_.wait_for(verrou, 10s, [&] { return recues_.size() >= nombre; });
    return recues_;
  }

 private:
  std::mutex verrou_;
  std::condition_variable arrivee_;
  std::vector<Reponse> recues_;
};

struct Dispatch : testing::Test {
  // `actif` is reached through a pointer, so this copy and `runtime.actif` name the same flag.
  // `ArreterLeServeurEffaceLeDrapeauEtRepondNull` relies on that when it reads the flag after a
  // command.
  Dispatch() { app.runtime = runtime; }

  // Sends one call through the shell's path and returns its only answer.
  Reponse envoyer(std::span<const Commande> table, std::string commande, Json arguments) {
    Reponses reponses;
    // Goes through the shell's path, so an unknown name is answered with a refusal here instead of
    // being reported as false.
    acheminer_appel(table, {std::move(commande), std::move(arguments), reponses.repondeur(), &app});
    auto recues = reponses.attendre(1);
    // EXPECT rather than ASSERT keeps the helper returning. On a timeout the default `Reponse`
    // (not rejected, null value) is returned, so the caller's own comparison also fails with a
    // readable value.
    EXPECT_EQ(recues.size(), 1u);
    return recues.empty() ? Reponse{} : recues.front();
  }

  lan::WifiRuntime runtime;
  Application app;
};

TEST_F(Dispatch, UnNomInconnuEstRefuseParLaCoquilleAvecLeNomEnvoye) {
  // Each name differs from a real command by case, a missing suffix, being empty, or a trailing
  // space, which shows that matching is exact.
  for (std::string nom : {"Arreter_serveur_wifi", "arreter_serveur", "", "etat_serveur_wifi "}) {
    Reponses seules;
    Appel inconnu{nom, Json::object(), seules.repondeur(), &app};
    // A false return leaves the call untouched, responder included. That is why the same `Appel`
    // can then be moved into `acheminer_appel` and still be answered exactly once.
    EXPECT_FALSE(traiter_invocation(inconnu));
    // `attendre(0)` returns at once; the false return sent no answer.
    EXPECT_TRUE(seules.attendre(0).empty());
    acheminer_appel(commandes_programme(), std::move(inconnu));
    EXPECT_EQ(seules.attendre(1), std::vector{Reponse::erreur("Command " + nom + " not found")});
  }
}

TEST_F(Dispatch, ArreterLeServeurEffaceLeDrapeauEtRepondNull) {
  // The flag is set true first so the test shows the command clears it. The second call, on an
  // already cleared flag, still answers null, and the key `inutile` is ignored because no reader
  // asks for it.
  runtime.actif->store(true);
  EXPECT_EQ(envoyer(commandes_programme(), "arreter_serveur_wifi", {{"inutile", 1}}),
            Reponse::rien());
  EXPECT_FALSE(runtime.actif->load());
  EXPECT_EQ(envoyer(commandes_programme(), "arreter_serveur_wifi", Json::object()),
            Reponse::rien());
  EXPECT_FALSE(runtime.actif->load());
}

// A stand-in command with one argument of every kind read from the page.
struct Essai : Dispatch {
  // Counts body runs, so the refusal cases can prove the body never ran.
  std::atomic<int> executions = 0;
  // The readers are listed in the body's parameter order. They are read one by one and reading
  // stops at the first failure, so a refusal names the first bad key in this order.
  std::vector<Commande> table{synchrone(
      "enregistrer_fichier_local",
      [this](const std::string& dossier, const std::string& nom, bool ouvrir, std::uint16_t port) {
        ++executions;
        return dossier + "/" + nom + (ouvrir ? " ouvert" : "") + " " + std::to_string(port);
      },
      arg_texte("dossierApp"), arg_texte("nomFichier"), arg_booleen("ouvrirApres"),
      arg_port("port"))};
};

struct CasArguments {
  const char* description;
  Json arguments;
  std::string erreur;
};

class ArgumentsRefuses : public Essai, public testing::WithParamInterface<CasArguments> {};

// Each refusal text is `invalid args`, then the key and the command in backticks, then the
// reader's own message.
TEST_P(ArgumentsRefuses, AucunCorpsNeTourneEtLeTexteNommeLaCleEtLaCommande) {
  EXPECT_EQ(envoyer(table, "enregistrer_fichier_local", GetParam().arguments),
            Reponse::erreur("invalid args " + GetParam().erreur));
  EXPECT_EQ(executions, 0);
}

// A complete, valid argument set. `sauf` and `avec` derive each case from it by removing or
// replacing one key, so only that key is wrong.
const Json complets = {
    {"dossierApp", "TALMOR"}, {"nomFichier", "a.pdf"}, {"ouvrirApres", false}, {"port", 47820}};

Json sauf(const char* cle) {
  Json arguments = complets;
  arguments.erase(cle);
  return arguments;
}

Json avec(const char* cle, Json valeur) {
  Json arguments = complets;
  arguments[cle] = std::move(valeur);
  return arguments;
}

// In `premiere absente d'abord`, `dossierApp`, `ouvrirApres` and `port` are all wrong, yet only
// `dossierApp`, the first read, is named. `objet absent` sends null as the arguments, which reads
// as if every key were missing. Port bounds are checked on both sides, while a decimal or a quoted
// number is a type error rather than a value error.
INSTANTIATE_TEST_SUITE_P(
    Cas, ArgumentsRefuses,
    testing::Values(
        CasArguments{"cle absente", sauf("ouvrirApres"),
                     "`ouvrirApres` for command `enregistrer_fichier_local`: command "
                     "enregistrer_fichier_local missing required key ouvrirApres"},
        CasArguments{"premiere absente d'abord", Json{{"ouvrirApres", "oui"}, {"port", -1}},
                     "`dossierApp` for command `enregistrer_fichier_local`: command "
                     "enregistrer_fichier_local missing required key dossierApp"},
        CasArguments{"objet absent", nullptr,
                     "`dossierApp` for command `enregistrer_fichier_local`: command "
                     "enregistrer_fichier_local missing required key dossierApp"},
        CasArguments{"booleen en texte", avec("ouvrirApres", "true"),
                     "`ouvrirApres` for command `enregistrer_fichier_local`: invalid type: string "
                     "\"true\", expected a boolean"},
        CasArguments{"texte null", avec("nomFichier", nullptr),
                     "`nomFichier` for command `enregistrer_fichier_local`: invalid type: null, "
                     "expected a string"},
        CasArguments{"texte nombre", avec("dossierApp", 3),
                     "`dossierApp` for command `enregistrer_fichier_local`: invalid type: integer "
                     "`3`, expected a string"},
        CasArguments{"port trop grand", avec("port", 70000),
                     "`port` for command `enregistrer_fichier_local`: invalid value: integer "
                     "`70000`, expected an integer from 0 to 65535"},
        CasArguments{"port negatif", avec("port", -1),
                     "`port` for command `enregistrer_fichier_local`: invalid value: integer `-1`, "
                     "expected an integer from 0 to 65535"},
        CasArguments{"port decimal", avec("port", 80.5),
                     "`port` for command `enregistrer_fichier_local`: invalid type: floating "
                     "point `80.5`, expected an integer from 0 to 65535"},
        CasArguments{"port en texte", avec("port", "80"),
                     "`port` for command `enregistrer_fichier_local`: invalid type: string \"80\", "
                     "expected an integer from 0 to 65535"}),
    [](const auto& info) {
      // Turns each description into a test name by replacing every non-alphanumeric character,
      // spaces and apostrophes included, with an underscore: `cle absente` becomes `cle_absente`.
      std::string nom = info.param.description;
      for (char& c : nom) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return nom;
    });

TEST_F(Essai, DesArgumentsValidesEtDesClesEnTropFontTournerLeCorps) {
  // Port 0 is the lower bound and is accepted. `inconnu` is an array no reader asks for, so it is
  // ignored. The expected text is built as `TALMOR` + `/` + `a.pdf` + ` ouvert` + ` 0`.
  Json arguments = avec("port", 0);
  arguments["ouvrirApres"] = true;
  arguments["inconnu"] = {1, 2};
  EXPECT_EQ(envoyer(table, "enregistrer_fichier_local", arguments),
            Reponse::texte("TALMOR/a.pdf ouvert 0"));
  EXPECT_EQ(executions, 1);
}

TEST_F(Dispatch, LeResultatDuCorpsDevientLaReponse) {
  // One command per body result kind that `appliquer` accepts. `std::string` answers text and
  // `void` answers null. Both `Resultat` kinds answer their error text on failure, and a `Rien`
  // success answers null. The last command checks that `arg_app()` hands over the fixture's own
  // `Application`, compared by address.
  const std::vector<Commande> table{
      synchrone("texte", [] { return std::string("{\"ok\":true}"); }),
      synchrone(
          "rien", [](const lan::WifiRuntime&) {}, arg_runtime()),
      synchrone("echec",
                []() -> Resultat<std::string> { return Erreur{"Snapshot JSON invalide : x"}; }),
      synchrone("echec_rien", []() -> Resultat<Rien> { return Erreur{"Échec d'écriture"}; }),
      synchrone("succes_rien", []() -> Resultat<Rien> { return Rien{}; }),
      synchrone(
          "application", [this](Application& a) { return std::to_string(&a == &app); }, arg_app())};
  // `{}` here is a JSON null. It passes because none of these commands reads a key from the page.
  EXPECT_EQ(envoyer(table, "texte", {}), Reponse::texte("{\"ok\":true}"));
  EXPECT_EQ(envoyer(table, "rien", {}), Reponse::rien());
  EXPECT_EQ(envoyer(table, "echec", {}), Reponse::erreur("Snapshot JSON invalide : x"));
  EXPECT_EQ(envoyer(table, "echec_rien", {}), Reponse::erreur("Échec d'écriture"));
  EXPECT_EQ(envoyer(table, "succes_rien", {}), Reponse::rien());
  EXPECT_EQ(envoyer(table, "application", {}), Reponse::texte("1"));
}

TEST(DispatchSansEtat, UnRuntimeNonInscritRefuseLAppelEnNommantLArgument) {
  // With no runtime set, `LecteurRuntime` fails and the command is refused before its body runs.
  // Only the prefix is checked, because the reader's own message follows it.
  Application vide;
  Reponses reponses;
  acheminer_appel(commandes_programme(),
                  {"arreter_serveur_wifi", Json::object(), reponses.repondeur(), &vide});
  const auto recues = reponses.attendre(1);
  ASSERT_EQ(recues.size(), 1u);
  EXPECT_TRUE(recues[0].rejet);
  EXPECT_EQ(recues[0].valeur.get<std::string>().rfind(
                "invalid args `runtime` for command `arreter_serveur_wifi`: ", 0),
            0u);
}

TEST_F(Dispatch, UneCommandeAsynchroneRendLaMainAvantDeLireSesArguments) {
  // Holds the complete call's body on the blocking pool until the incomplete call's refusal has
  // been checked.
  std::latch relache(1);
  // Recorded so the body can report whether it ran on a thread other than the test's.
  const std::thread::id principal = std::this_thread::get_id();
  const std::vector<Commande> table{asynchrone(
      "verifier_manifeste_maj_http", interruption_tache,
      [&](const std::string& url) {
        relache.wait();
        return "{\"url\":\"" + url +
               "\",\"autre_fil\":" + (std::this_thread::get_id() != principal ? "true" : "false") +
               "}";
      },
      arg_texte("url"))};

  Reponses sans_url, avec_url;
  Appel incomplet{"verifier_manifeste_maj_http", Json::object(), sans_url.repondeur(), &app};
  // Both calls return true at once, because an asynchronous command reads its arguments on a
  // worker thread. Even the call without `url` is accepted here and refused later through its
  // responder.
  EXPECT_TRUE(traiter_invocation(table, incomplet));
  Appel complet{"verifier_manifeste_maj_http", {{"url", "https://a"}}, avec_url.repondeur(), &app};
  EXPECT_TRUE(traiter_invocation(table, complet));
  // The body is still held: the dispatch did not wait for it.
  EXPECT_EQ(sans_url.attendre(1),
            std::vector{Reponse::erreur("invalid args `url` for command "
                                        "`verifier_manifeste_maj_http`: command "
                                        "verifier_manifeste_maj_http missing required key url")});
  // Released only after the refusal has arrived, which shows the refusal did not wait for the held
  // body.
  relache.count_down();
  EXPECT_EQ(avec_url.attendre(1),
            std::vector{Reponse::texte("{\"url\":\"https://a\",\"autre_fil\":true}")});
}

TEST_F(Dispatch, UnCorpsAsynchroneQuiEchoueOuSInterrompt) {
  // Three failure paths. A thrown `std::exception` gives its message after the prefix. A thrown
  // non-exception value gives the prefix followed by `erreur inattendue`. A returned `Erreur` is
  // passed on without any prefix.
  const std::vector<Commande> table{
      asynchrone(
          "decouvrir_maitre_wifi", interruption_decouverte,
          [](const std::string&) -> std::string { throw std::runtime_error("annulée"); },
          arg_texte("pkg")),
      asynchrone("telecharger_et_lancer_maj_exe", interruption_tache,
                 []() -> std::string { throw 42; }),
      asynchrone("verifier_manifeste_maj_http", interruption_tache,
                 []() -> Resultat<std::string> { return Erreur{"Adresse refusée."}; })};
  EXPECT_EQ(envoyer(table, "decouvrir_maitre_wifi", {{"pkg", "p"}}),
            Reponse::erreur("Découverte interrompue : annulée"));
  EXPECT_EQ(envoyer(table, "telecharger_et_lancer_maj_exe", {}),
            Reponse::erreur("Tâche interrompue : erreur inattendue"));
  EXPECT_EQ(envoyer(table, "verifier_manifeste_maj_http", {}), Reponse::erreur("Adresse refusée."));
}

TEST_F(Dispatch, DeuxAppelsAsynchronesSimultanesOntChacunLeurReponse) {
  // Each body waits for the other to have started: both run at once.
  std::latch ensemble(2);
  // Each body joins a latch of 2, so if the two bodies ran one after the other, the first would
  // block until the second started. Both answers arriving shows they ran at the same time, and
  // each reaches its own responder with its own code.
  const std::vector<Commande> table{asynchrone(
      "decouvrir_maitre_wifi", interruption_decouverte,
      [&](const std::string& code) {
        ensemble.arrive_and_wait();
        return code;
      },
      arg_texte("code"))};
  Reponses premier, second;
  acheminer_appel(table,
                  {"decouvrir_maitre_wifi", {{"code", "111111"}}, premier.repondeur(), &app});
  acheminer_appel(table, {"decouvrir_maitre_wifi", {{"code", "222222"}}, second.repondeur(), &app});
  EXPECT_EQ(premier.attendre(1), std::vector{Reponse::texte("111111")});
  EXPECT_EQ(second.attendre(1), std::vector{Reponse::texte("222222")});
}

}  // namespace
}  // namespace talmor::host
