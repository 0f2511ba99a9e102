// What LAN sharing costs while nothing changes, in the real window with
// 10,000 records (2,000 in each module): the CPU of each process (this one,
// which runs the window and the server, and WebKit's web and network
// processes) with sharing on against sharing off, in alternating windows of
// the same run; the longest main-thread task of the page and of the window
// during the cycles after one collaborator's write; a phone's bytes on the
// wire (HTTP requests and answers, TCP/IP overhead left out) per idle minute
// of polling and for one changed copy, against the answer a phone got before
// copies were tagged and compressed. The server listens on loop-back only.
// Not run by the tests; under a virtual display:
//   cmake --build <build> --target talmor_bench_partage_inactif &&
//   xvfb-run -a <build>/host/talmor_bench_partage_inactif [seconds per window]
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/commandes_wifi.h"
#include "host/essais/page_essai.h"
#include "lan/essais/client_http.h"
#include "lan/essais/decompression.h"
#include "lan/service/service_wifi.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using talmor::host::Issue;
using talmor::host::PageEssai;
namespace fs = std::filesystem;
namespace lan = talmor::lan;

constexpr int kFichesParModule = 2000;
constexpr const char* kJetonTelephone =
    "7e1e7e1e7e1e7e1e7e1e7e1e7e1e7e1e7e1e7e1e7e1e7e1e7e1e7e1e7e1e7e1e";

// The owner's store filled through IndexedDB itself, as the program keeps
// it: 2,000 records of about 600 bytes in each module table, and the phone's
// account among the team.
constexpr const char* kScriptGraines = R"JS(
  const tables = ['parcelles_terres_vives', 'travaux_main_oeuvre_domaine', 'intrants_hangar_terres_vives',
                  'recoltes_terres_vives', 'ventes_tresorerie_terres_vives'];
  const base = await new Promise((ok, ko) => {
    const ouverture = indexedDB.open('talmor_com_talmor_terres_vives');
    ouverture.onsuccess = () => ok(ouverture.result);
    ouverture.onerror = () => ko(ouverture.error);
  });
  const instant = new Date().toISOString();
  const mots = ['relevé', 'parcelle', 'arrosée', 'désherbée', 'semis', 'maïs', 'manioc', 'engrais', 'NPK',
                'sacs', 'récolte', 'tonnes', 'vente', 'marché', 'Bouaké', 'équipe', 'pluie', 'sec', '12', '7,5',
                'hectare', 'pieds', 'tracteur', 'gasoil', 'main-d’œuvre', 'journée', 'avance', 'reçu', 'ok', 'à revoir'];
  await new Promise((ok, ko) => {
    const transaction = base.transaction([...tables, 'comptes'], 'readwrite');
    tables.forEach((table, m) => {
      const magasin = transaction.objectStore(table);
      for (let i = 0; i < NOMBRE; i++) {
        magasin.put({ id: `${m}-${i}`, op_uuid: `op-${m}-${i}`, version_enregistrement: 1, cree_le: instant,
          modifie_le: instant, est_exemple: false, est_formation: false, nom: `Fiche ${i} du module ${m}`,
          statut: i % 3 ? 'En cours' : 'Terminé', date: '14/12/2026', montant: 1000 + i, quantite: i % 97,
          note: `Observation ${i} : ` + Array.from({ length: 40 }, (_, j) => mots[(i * 7 + j * 13 + m) % mots.length]).join(' ') });
      }
    });
    transaction.objectStore('comptes').put({ id: 'c-telephone', identifiant: 'telephone',
      nom_complet: 'Téléphone du banc', role: 'gestionnaire', actif: true, premier_acces: false,
      sel_hex: '00112233445566778899aabbccddeeff', pin_hash_hex: '', cree_le: instant });
    transaction.oncomplete = ok;
    transaction.onerror = () => ko(transaction.error);
  });
  base.close();
  return true;
)JS";

double secondes(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

std::string charge_machine() {
  std::ifstream fichier("/proc/loadavg");
  double une = 0, cinq = 0, quinze = 0;
  fichier >> une >> cinq >> quinze;
  char texte[160];
  std::snprintf(texte, sizeof texte, "charge de la machine (1, 5, 15 min) : %.2f %.2f %.2f pour %u cœurs",
                une, cinq, quinze, std::thread::hardware_concurrency());
  return texte;
}

// CPU ticks (user + system) of this process and of its WebKit children, by role.
std::map<std::string, long> ticks_par_processus() {
  auto lire = [](const fs::path& stat, std::string& nom, long& parent) -> long {
    std::ifstream fichier(stat);
    std::string texte((std::istreambuf_iterator<char>(fichier)), {});
    const auto ouvre = texte.find('('), ferme = texte.rfind(')');
    if (ouvre == std::string::npos || ferme == std::string::npos) return -1;
    nom = texte.substr(ouvre + 1, ferme - ouvre - 1);
    std::istringstream reste(texte.substr(ferme + 2));
    std::vector<std::string> champs;
    for (std::string champ; reste >> champ;) champs.push_back(champ);
    if (champs.size() < 13) return -1;
    parent = std::stol(champs[1]);
    return std::stol(champs[11]) + std::stol(champs[12]);
  };
  std::map<std::string, long> ticks;
  const long moi = getpid();
  for (const auto& entree : fs::directory_iterator("/proc")) {
    const std::string pid = entree.path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string nom;
    long parent = 0;
    const long t = lire(entree.path() / "stat", nom, parent);
    if (t < 0) continue;
    if (std::stol(pid) == moi) ticks["hôte (fenêtre et serveur)"] += t;
    else if (parent == moi && nom.starts_with("WebKitWebProces")) ticks["WebKit, processus web"] += t;
    else if (parent == moi && nom.starts_with("WebKitNetworkPr")) ticks["WebKit, processus réseau"] += t;
  }
  return ticks;
}

// Gaps between ticks of a 5 ms timer on the window's main loop: the longest
// one, less the period, is the longest task that ran there meanwhile.
struct SondeFenetre {
  std::chrono::steady_clock::time_point dernier = std::chrono::steady_clock::now();
  double plus_long_ms = 0;
  guint source = 0;

  void demarrer() {
    dernier = std::chrono::steady_clock::now();
    plus_long_ms = 0;
    source = g_timeout_add_full(G_PRIORITY_HIGH, 5, +[](gpointer p) -> gboolean {
      auto* sonde = static_cast<SondeFenetre*>(p);
      const auto maintenant = std::chrono::steady_clock::now();
      sonde->plus_long_ms = std::max(sonde->plus_long_ms, secondes(maintenant - sonde->dernier) * 1000 - 5);
      sonde->dernier = maintenant;
      return G_SOURCE_CONTINUE;
    }, this, nullptr);
  }
  void arreter() { g_source_remove(source); }
};

// The page's twin of SondeFenetre, on its own event loop.
constexpr const char* kSondePage = R"JS(
  window.__sonde = { plusLong: 0, actif: true };
  let dernier = performance.now();
  const tic = () => {
    const maintenant = performance.now();
    window.__sonde.plusLong = Math.max(window.__sonde.plusLong, maintenant - dernier - 5);
    dernier = maintenant;
    if (window.__sonde.actif) setTimeout(tic, 5);
  };
  setTimeout(tic, 5);
  return true;
)JS";

class Banc {
 public:
  explicit Banc(const fs::path& dossier) {
    lan::EnvironnementWifi env;
    env.base_etat = dossier / "etat-wifi";
    // The program's own LAN commands, on a server that listens on loop-back
    // and answers no discovery.
    auto configuration = lan::configuration_serveur_wifi(talmor::host::pages_programme(), env, 0);
    configuration->adresse_ecoute = "127.0.0.1";
    std::vector<talmor::host::Commande> commandes = talmor::host::commandes_wifi(configuration);
    for (const auto& commande : talmor::host::commandes_programme()) {
      const bool remplacee = std::any_of(commandes.begin(), commandes.end(),
                                         [&](const auto& c) { return c.nom == commande.nom; });
      if (!remplacee) commandes.push_back(commande);
    }
    page_ = std::make_unique<PageEssai>(dossier / "vue", std::move(commandes));
  }

  std::string executer(const std::string& corps, std::chrono::seconds delai = 60s) {
    const Issue issue = page_->executer(corps, delai);
    if (issue.rejet) throw std::runtime_error("la page a refusé : " + issue.valeur);
    return issue.valeur;
  }

  void attendre_selecteur(const std::string& selecteur) {
    if (executer(talmor::host::attendre(selecteur)) != "true")
      throw std::runtime_error("introuvable : " + selecteur);
  }

  // Runs the window's loop as the program does, asleep until something is due.
  void tourner(std::chrono::milliseconds duree) {
    GMainLoop* boucle = g_main_loop_new(nullptr, FALSE);
    g_timeout_add(static_cast<guint>(duree.count()), +[](gpointer b) -> gboolean {
      g_main_loop_quit(static_cast<GMainLoop*>(b));
      return G_SOURCE_REMOVE;
    }, boucle);
    g_main_loop_run(boucle);
    g_main_loop_unref(boucle);
  }

  void preparer() {
    if (!page_->attendre_chargement()) throw std::runtime_error("la page ne s'est pas chargée");
    attendre_selecteur("[data-testid=\"assistant-initialisation\"]");
    executer(std::string(talmor::host::kSaisir) +
             "saisir('[data-testid=\"champ-identifiant\"]', 'patron');"
             "saisir('[data-testid=\"champ-pin\"]', '482915');"
             "document.querySelector('[data-testid=\"bouton-creer-proprietaire\"]').click(); return true;");
    attendre_selecteur("[data-testid=\"accueil\"]");
    std::string graines = kScriptGraines;
    graines.replace(graines.find("NOMBRE"), 6, std::to_string(kFichesParModule));
    executer(graines);
    attendre_selecteur("[data-testid=\"nav-equipe\"]");
    executer("document.querySelector('[data-testid=\"nav-equipe\"]').click(); return true;");
    attendre_selecteur("[data-testid=\"btn-toggle-wifi\"]");
  }

  // Turns sharing on or off through the team screen's button, as the owner does.
  void partager(bool actif) {
    executer("document.querySelector('[data-testid=\"btn-toggle-wifi\"]').click(); return true;");
    const std::string attendu = actif ? "Partage d'équipe actif" : "Partage arrêté";
    const std::string condition = "document.querySelector('[data-testid=\"badge-serveur-wifi\"]')"
                                  "?.textContent === " + json(attendu).dump();
    for (int i = 0; i < 120; ++i) {
      if (executer("return " + condition + ";") == "true") return;
      tourner(500ms);
    }
    throw std::runtime_error("le partage n'a pas basculé");
  }

  std::map<std::string, double> cpu_pendant(std::chrono::seconds duree) {
    const auto avant = ticks_par_processus();
    const auto debut = std::chrono::steady_clock::now();
    tourner(duree);
    const double ecoule = secondes(std::chrono::steady_clock::now() - debut);
    std::map<std::string, double> pourcent;
    for (const auto& [nom, t] : ticks_par_processus()) {
      const auto it = avant.find(nom);
      pourcent[nom] = 100.0 * static_cast<double>(t - (it == avant.end() ? 0 : it->second)) /
                      static_cast<double>(sysconf(_SC_CLK_TCK)) / ecoule;
    }
    return pourcent;
  }

  // The phone's session, opened in the server's state as an accepted login would.
  std::uint16_t ouvrir_session_telephone() {
    lan::DonneesVerrouillees& donnees = *page_->runtime().donnees;
    std::lock_guard verrou(donnees.verrou);
    const std::uint64_t maintenant = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now().time_since_epoch()).count());
    donnees.valeur.sessions.push_back({{"token", kJetonTelephone}, {"compte_id", "c-telephone"},
                                       {"revoquee", false}, {"cree_le_ms", maintenant},
                                       {"expire_le_ms", maintenant + 3'600'000},
                                       {"derniere_activite_ms", maintenant},
                                       {"device_label", "Téléphone du banc"}});
    return donnees.valeur.port;
  }

  PageEssai& page() { return *page_; }

 private:
  std::unique_ptr<PageEssai> page_;
};

// One poll as a phone's browser sends it on plain http (no brotli offered there).
struct Echange {
  std::size_t octets = 0;  // request and answer
  std::string corps;       // decoded
};

Echange sonder(std::uint16_t port, const std::string& cible, bool compression) {
  std::string requete = "GET " + cible + " HTTP/1.1\r\n"
      "Host: 192.168.1.20:47820\r\n"
      "Connection: keep-alive\r\n"
      "Authorization: Bearer " + std::string(kJetonTelephone) + "\r\n"
      "User-Agent: Mozilla/5.0 (Linux; Android 10; K) AppleWebKit/537.36 (KHTML, like Gecko) "
      "Chrome/131.0.0.0 Mobile Safari/537.36\r\n"
      "Accept: application/json\r\n"
      "Referer: http://192.168.1.20:47820/\r\n";
  if (compression) requete += "Accept-Encoding: gzip, deflate\r\n";
  requete += "Accept-Language: fr-FR,fr;q=0.9\r\n\r\n";
  const std::string recu = lan::essai::echanger(port, requete, 10'000);
  const std::string brut = lan::essai::corps_de(recu);
  const bool gzip = recu.find("\r\nContent-Encoding: gzip\r\n") != std::string::npos;
  return {requete.size() + recu.size(),
          gzip ? lan::essai::decompresser(brut, lan::Encodage::gzip) : brut};
}

std::string etiquette_de(const Echange& echange) {
  return json::parse(echange.corps).value("etiquette", "");
}

void afficher_cpu(const char* titre, const std::map<std::string, double>& cpu) {
  double total = 0;
  std::printf("  %-28s", titre);
  for (const auto& [nom, pourcent] : cpu) {
    std::printf("  %s %6.2f %%", nom.c_str(), pourcent);
    total += pourcent;
  }
  std::printf("  total %6.2f %% d'un cœur\n", total);
}

}  // namespace

int main(int argc, char** argv) {
  const std::chrono::seconds fenetre(argc > 1 ? std::atoi(argv[1]) : 30);
  const fs::path dossier = fs::temp_directory_path() / ("talmor-bench-partage-" + std::to_string(getpid()));
  fs::create_directories(dossier);
  int issue = 0;
  try {
    Banc banc(dossier);
    banc.preparer();
    std::printf("%d fiches (%d par module) ; %s\n", 5 * kFichesParModule, kFichesParModule,
                charge_machine().c_str());

    // Idle CPU, sharing on and off alternating, twice each.
    std::map<std::string, double> actif, arrete;
    for (int tour = 0; tour < 2; ++tour) {
      banc.partager(true);
      banc.tourner(5s);  // the start and the first cycles settle
      for (const auto& [nom, p] : banc.cpu_pendant(fenetre)) actif[nom] += p / 2;
      banc.partager(false);
      banc.tourner(5s);
      for (const auto& [nom, p] : banc.cpu_pendant(fenetre)) arrete[nom] += p / 2;
    }
    std::printf("CPU au repos, fenêtres de %lld s alternées (moyenne de deux) :\n",
                static_cast<long long>(fenetre.count()));
    afficher_cpu("partage actif", actif);
    afficher_cpu("partage arrêté", arrete);
    double ecart = 0;
    for (const auto& [nom, p] : actif) ecart += p - arrete[nom];
    std::printf("  écart : %.2f points de cœur (objectif : au plus 1) ; %s\n", ecart,
                charge_machine().c_str());

    banc.partager(true);
    banc.tourner(5s);
    const std::uint16_t port = banc.ouvrir_session_telephone();

    // A phone's copy: the answer it got before tags and compression, then a
    // changed copy as it gets it now, on the same bytes.
    const Echange avant = sonder(port, "/api/wifi/snapshot", false);
    const Echange change = sonder(port, "/api/wifi/snapshot?etiquette=0-0", true);
    std::printf("Copie changée de %d fiches : %zu octets avant, %zu maintenant (gzip) : "
                "rapport %.3f (objectif : sous 0,2) ; %s\n", 5 * kFichesParModule, avant.octets,
                change.octets, static_cast<double>(change.octets) / avant.octets,
                charge_machine().c_str());
    const Echange relu = sonder(port, "/api/wifi/snapshot?etiquette=" + etiquette_de(change), true);
    std::printf("Copie inchangée, relue aussitôt : %zu octets (%s)\n", relu.octets,
                relu.corps.find("\"inchange\":true") != std::string::npos ? "« inchange »"
                                                                          : "copie entière");

    // A minute of polling every 4 seconds, as the phone's loop does.
    std::size_t minute = 0, inchangees = 0, plus_gros = 0;
    std::string etiquette = etiquette_de(change);
    for (int i = 0; i < 15; ++i) {
      banc.tourner(4s);
      const Echange poll = sonder(port, "/api/wifi/snapshot?etiquette=" + etiquette, true);
      minute += poll.octets;
      plus_gros = std::max(plus_gros, poll.octets);
      if (poll.corps.find("\"inchange\":true") != std::string::npos) ++inchangees;
      else etiquette = etiquette_de(poll);
    }
    std::printf("Téléphone au repos, une minute (15 lectures) : %zu octets, %zu « inchange », "
                "lecture la plus lourde %zu octets (objectif : sous 1 024) ; avant : %zu octets la "
                "minute, rapport %.4f ; %s\n", minute, inchangees, plus_gros, 15 * avant.octets,
                static_cast<double>(minute) / static_cast<double>(15 * avant.octets),
                charge_machine().c_str());

    // The cycles after one collaborator's write: the longest main-thread tasks.
    SondeFenetre sonde;
    banc.executer(kSondePage);
    sonde.demarrer();
    const std::string ecriture = json{{"op_uuid", "op-banc-1"}, {"type", "upsert"},
                                      {"table", "parcelles_terres_vives"},
                                      {"record", {{"id", "0-7"}, {"nom", "Fiche changée"}}},
                                      {"base_version", 1}, {"force", false}}.dump();
    const auto reponse = lan::essai::envoyer_http(port, "POST", "/api/wifi/mutate", ecriture,
                                                  kJetonTelephone);
    banc.tourner(6s);
    sonde.arreter();
    const std::string page = banc.executer(
        "window.__sonde.actif = false; return window.__sonde.plusLong;");
    std::printf("Après une écriture (statut %d), 6 s de cycles : tâche la plus longue de la page "
                "%.0f ms, de la fenêtre %.0f ms (objectif : au plus 100) ; %s\n", reponse.statut,
                std::stod(page), sonde.plus_long_ms, charge_machine().c_str());
    banc.partager(false);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "banc interrompu : %s\n", e.what());
    issue = 1;
  }
  std::error_code ignore;
  fs::remove_all(dossier, ignore);
  return issue;
}
