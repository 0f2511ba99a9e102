// The desktop program switched to collaborator mode reaches the owner's
// computer: its window opens the owner's served page (the LAN server runs
// here on loop-back, serving the program's own front-end), where the
// program's commands are refused; it may go nowhere else, and its way back
// returns to the program's page, which leaves collaborator mode.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "host/commandes_wifi.h"
#include "host/essais/environnement_essai.h"
#include "host/essais/page_essai.h"
#include "lan/demarrage/serveur_demarrage.h"
#include "lan/etat/environnement.h"
#include "lan/routes/commandes.h"
#include "lan/service/service_wifi.h"

namespace talmor::host {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

const json kSnapshot = {
    {"app_nom", "TALMOR Terres Vives Pro"},
    {"app_version", "2.2.0"},
    {"identifiant_paquet", "com.talmor.terres_vives"},
    {"structure", {{"nomOrganisme", "Ferme Kaya"}}},
    {"comptes",
     {{{"id", "c-awa"}, {"identifiant", "awa"}, {"nom_complet", "Awa Diallo"}, {"role", "operateur"},
       {"sel_hex", "fedcba9876543210fedcba9876543210"}, {"pin_hash_hex", ""}, {"actif", true},
       {"premier_acces", false}, {"express_wifi", true}}}},
    {"invitations",
     {{{"code", "111111"}, {"collaborateur_id", "c-awa"}, {"identifiant", "awa"}, {"express", true},
       {"statut", "active"}, {"expire_le_ms", 0}}}},
    {"tables", json::object()},
    {"tombstones", json::array()}};

class FenetrePostePatron : public testing::Test {
 protected:
  void SetUp() override {
    env_wifi_.base_etat = env_.racine() / "etat-wifi";
    auto configuration = lan::configuration_serveur_wifi(pages_programme(), env_wifi_, 0);
    configuration->adresse_ecoute = "127.0.0.1";
    configuration_ = configuration;
    demarrer_serveur(65535);
    page_ = std::make_unique<PageEssai>(env_.racine() / "vue");
    ASSERT_TRUE(page_->attendre_chargement()) << "la page du programme ne s'est pas chargée";
  }
  void TearDown() override {
    page_.reset();
    lan::arreter_serveur_wifi(runtime_);
  }

  void demarrer_serveur(int port) {
    const auto etat = lan::demarrer_serveur_wifi(runtime_, static_cast<std::uint16_t>(port),
                                                 kSnapshot.dump(), configuration_);
    ASSERT_TRUE(etat.ok()) << etat.erreur();
    port_ = json::parse(etat.valeur()).at("port").get<int>();
    origine_ = "http://127.0.0.1:" + std::to_string(port_);
  }

  std::string adresse() const {
    const char* uri = webkit_web_view_get_uri(page_->vue());
    return uri ? uri : "";
  }

  // Runs `corps` in the page until it returns true; a page being replaced
  // meanwhile just makes the next try wait.
  bool attendre(const std::string& condition, std::chrono::seconds delai = 30s) {
    const auto limite = std::chrono::steady_clock::now() + delai;
    while (std::chrono::steady_clock::now() < limite) {
      const Issue issue = page_->executer("return Boolean(" + condition + ");", 5s);
      if (!issue.rejet && issue.valeur == "true") return true;
      tourner(200ms);
    }
    return false;
  }

  std::string executer(const std::string& corps) {
    const Issue issue = page_->executer(corps);
    EXPECT_FALSE(issue.rejet) << issue.valeur;
    return issue.valeur;
  }

  // Lets the window run for a while without a condition.
  void tourner(std::chrono::milliseconds duree) {
    const auto limite = std::chrono::steady_clock::now() + duree;
    while (std::chrono::steady_clock::now() < limite) {
      if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(5ms);
    }
  }

  // The program's page, switched to collaborator mode with the owner's address remembered.
  void redemarrer_en_collaborateur(const std::string& adresse_patron) {
    executer("localStorage.setItem('talmor-wifi-mode-secondaire', '1');"
             "localStorage.setItem('talmor-wifi-master-url', " + json(adresse_patron).dump() + ");"
             "location.reload(); return true;");
  }

  EnvironnementEssai env_;
  lan::EnvironnementWifi env_wifi_;
  lan::WifiRuntime runtime_;
  std::shared_ptr<const lan::ConfigurationServeur> configuration_;
  std::unique_ptr<PageEssai> page_;
  int port_ = 0;
  std::string origine_;
};

constexpr const char* kEcranRejoindre = "document.querySelector('[data-testid=\"ecran-rejoindre-equipe\"]')";

TEST_F(FenetrePostePatron, RejointLePatronSansLuiDonnerLesCommandesPuisRevient) {
  redemarrer_en_collaborateur(origine_);
  ASSERT_TRUE(attendre(std::string("location.origin === ") + json(origine_).dump() + " && " + kEcranRejoindre))
      << adresse();
  EXPECT_EQ(adresse(), origine_ + "/rejoindre-equipe");

  // The owner's page gets neither the bridge nor an answer from the command channel.
  EXPECT_EQ(executer("return typeof window.__TALMOR__;"), "\"undefined\"");
  EXPECT_EQ(executer("try { await window.webkit.messageHandlers.talmor.postMessage(JSON.stringify("
                     "{ jeton: 'x', commande: 'etat_serveur_wifi', arguments: {} })); return 'accepté'; }"
                     " catch (e) { return String(e && e.message || e); }"),
            "\"Appel refusé : origine non autorisée\"");

  // Joining through the owner's page reaches the owner's computer.
  executer(R"(const champ = document.querySelector('[data-testid="wifi-input-code"]');
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(champ, '111111');
    champ.dispatchEvent(new Event('input', { bubbles: true }));
    document.querySelector('[data-testid="btn-verifier-invitation-wifi"]').click();
    return true;)");
  ASSERT_TRUE(attendre("document.querySelector('[data-testid=\"bloc-attente-approbation-wifi\"]')"));
  const json etat = json::parse(lan::etat_serveur_wifi(runtime_, env_wifi_));
  ASSERT_EQ(etat.at("demandes").size(), 1u);
  lan::decider_demande_wifi(runtime_, etat["demandes"][0]["id"].get<std::string>(), true, env_wifi_);
  ASSERT_TRUE(attendre("document.querySelector('[data-testid=\"statut-wifi-secondaire\"]')?.textContent"
                       ".startsWith('Connecté · Awa Diallo')"));

  // Another address, even on this machine, stays closed to the window.
  executer("location.assign('http://127.0.0.2:" + std::to_string(port_) + "/'); return true;");
  tourner(1500ms);
  EXPECT_EQ(adresse().rfind(origine_ + "/", 0), 0u) << adresse();

  // Logging out shows the way back, which returns to the program's page out of collaborator mode.
  executer("document.querySelector('[data-testid=\"btn-deconnexion-wifi\"]').click(); return true;");
  ASSERT_TRUE(attendre("document.querySelector('[data-testid=\"btn-retour-mode-maitre\"]')"));
  executer("document.querySelector('[data-testid=\"btn-retour-mode-maitre\"]').click(); return true;");
  ASSERT_TRUE(attendre("location.protocol === 'talmor:' && document.querySelector('[data-testid=\"assistant-initialisation\"]')"))
      << adresse();
  EXPECT_EQ(executer("return typeof window.__TALMOR__;"), "\"object\"");
  EXPECT_EQ(executer("return [localStorage.getItem('talmor-wifi-mode-secondaire'), location.search];"),
            "[null,\"\"]");
}

TEST_F(FenetrePostePatron, UnPatronInjoignableRameneALaPageDuProgramme) {
  lan::arreter_serveur_wifi(runtime_);
  redemarrer_en_collaborateur(origine_);
  ASSERT_TRUE(attendre("location.protocol === 'talmor:' && document.querySelector('[data-testid=\"erreur-rejoindre\"]')"))
      << adresse();
  EXPECT_EQ(executer("return document.querySelector('[data-testid=\"erreur-rejoindre\"]').textContent;"),
            json("Poste patron injoignable : vérifiez que vous êtes sur le même Wi-Fi que le patron et que "
                 "son partage est lancé, puis tapez son code à 6 chiffres.")
                .dump());
  // The next join looks for the owner again instead of the address that failed.
  EXPECT_EQ(executer("return [localStorage.getItem('talmor-wifi-master-url'), typeof window.__TALMOR__];"),
            "[null,\"object\"]");
}

}  // namespace
}  // namespace talmor::host
