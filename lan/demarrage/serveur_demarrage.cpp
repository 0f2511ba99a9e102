#include "lan/demarrage/serveur_demarrage.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <iostream>
#include <mutex>
#include <thread>

#include "lan/etat/environnement.h"
#include "lan/fichier_etat/fichier_etat.h"
#include "lan/routes/commandes.h"
#include "lan/routes/snapshot.h"

namespace talmor::lan {
namespace {

// The previous generation's loop is woken at once and its discovery
// responder polls every 250 ms; past this, the start goes on and takes the
// next free port.
constexpr auto attente_fils_max = std::chrono::seconds(3);

// Ends the previous generation and waits until its accept loop and responder
// have closed their sockets; returns the new generation.
std::uint64_t nouvelle_generation(CycleServeur& cycle) {
  std::unique_lock verrou(cycle.verrou);
  const std::uint64_t generation = ++cycle.generation;
  reveiller_fils(cycle);
  cycle.fils_partis.wait_for(verrou, attente_fils_max, [&] { return cycle.fils_en_cours == 0; });
  return generation;
}

}  // namespace

PlagePorts plage_ports(std::uint16_t port) {
  const std::uint32_t premier = port == 0 ? port_wifi : port;
  return {premier, std::min<std::uint32_t>(premier + 10, 65'535)};
}

Resultat<Ecoute> ouvrir_ecoute_wifi(const std::string& adresse, std::uint16_t port) {
  const PlagePorts plage = plage_ports(port);
  std::optional<plateforme::Socket> ecoute;
  for (std::uint32_t p = plage.premier; p < plage.fin_exclue && !ecoute; ++p) {
    auto essai = plateforme::ecouter_tcp(adresse, static_cast<std::uint16_t>(p));
    if (essai.ok()) ecoute = std::move(essai).valeur();
  }
  if (!ecoute) {
    auto essai = plateforme::ecouter_tcp(adresse, 0);
    if (!essai.ok()) return Erreur{"Impossible d'ouvrir le port Wi-Fi local : " + essai.erreur()};
    ecoute = std::move(essai).valeur();
  }
  auto locale = plateforme::adresse_locale(*ecoute);
  if (!locale.ok()) return Erreur{"Adresse locale indisponible : " + locale.erreur()};
  auto non_bloquant = plateforme::rendre_non_bloquant(*ecoute);
  if (!non_bloquant.ok()) {
    return Erreur{"Configuration socket impossible : " + non_bloquant.erreur()};
  }
  return Ecoute{std::move(*ecoute), locale.valeur().port};
}

bool adresse_lan_utilisable(const std::string& ip) {
  return ip != "0.0.0.0" && ip.rfind("127.", 0) != 0 && ip.rfind("169.254.", 0) != 0;
}

std::string detecter_ip_locale() {
  // Connecting a UDP socket sends nothing: the system only picks the
  // interface that would reach the address.
  static const std::array<plateforme::AdresseIpv4, 7> sondes = {{{"192.168.1.1", 80},
                                                                 {"192.168.0.1", 80},
                                                                 {"192.168.137.1", 80},
                                                                 {"192.168.43.1", 80},
                                                                 {"10.0.0.1", 80},
                                                                 {"172.16.0.1", 80},
                                                                 {"8.8.8.8", 80}}};
  for (const auto& sonde : sondes) {
    auto ip = plateforme::adresse_vers(sonde);
    if (ip && adresse_lan_utilisable(*ip)) return *ip;
  }
  return "127.0.0.1";
}

Resultat<std::string> demarrer_serveur_wifi(const WifiRuntime& runtime, std::uint16_t port,
                                            const std::string& snapshot_json,
                                            std::shared_ptr<const ConfigurationServeur> config) {
  const EnvironnementWifi& env = config->environnement;
  if (auto lu = lire_snapshot_wifi(snapshot_json); lu.ok()) {
    Json snapshot = std::move(lu).valeur();
    std::lock_guard verrou(runtime.donnees->verrou);
    appliquer_snapshot_wifi(runtime.donnees->valeur, snapshot);
    // A line of the log that cannot be read is skipped alone; its count is
    // the only trace left of it.
    if (const std::size_t illisibles =
            recharger_etat_wifi(runtime.donnees->valeur, env.base_etat, env.horloge())) {
      std::cerr << "Journal des saisies Wi-Fi : " << illisibles
                << " ligne(s) illisible(s) ignorée(s).\n";
    }
  }
  if (runtime.actif->load()) return etat_serveur_wifi(runtime, env);

  const std::uint64_t generation = nouvelle_generation(*runtime.cycle);
  auto ecoute = ouvrir_ecoute_wifi(config->adresse_ecoute, port);
  if (!ecoute.ok()) return Erreur{ecoute.erreur()};
  const std::string ip = detecter_ip_locale();
  {
    std::lock_guard verrou(runtime.donnees->verrou);
    runtime.donnees->valeur.ip = ip;
    runtime.donnees->valeur.port = ecoute.valeur().port;
  }

  VieServeur vie(runtime.actif, runtime.cycle, generation);
  runtime.actif->exchange(true);
  try {
    std::thread(boucle_acceptation_wifi, std::move(ecoute).valeur().socket, vie, runtime.donnees,
                config)
        .detach();
  } catch (const std::system_error& e) {
    runtime.actif->exchange(false);
    return Erreur{std::string("Impossible de démarrer le serveur Wi-Fi local : ") + e.what()};
  }
  if (config->repondeur) {
    try {
      std::thread(config->repondeur, vie, runtime.donnees).detach();
    } catch (const std::system_error&) {
      // Sharing works without discovery, as when its port is taken.
    }
  }
  return etat_serveur_wifi(runtime, env);
}

void arreter_serveur_wifi(const WifiRuntime& runtime) {
  runtime.actif->exchange(false);
  // The loop waits on its sockets without a time limit: it must be told.
  std::lock_guard verrou(runtime.cycle->verrou);
  reveiller_fils(*runtime.cycle);
}

}  // namespace talmor::lan
