// Turning LAN sharing on and off: the start brings the shared copy up to date
// with the owner's snapshot, reloads wifi_state.json, opens the listener on
// 47820 or a nearby port, finds the LAN address and starts the accept loop
// and the discovery responder. The stop clears `actif` and wakes the loop.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "commun/resultat.h"
#include "lan/etat/etat.h"
#include "lan/platform/sockets.h"
#include "lan/serveur/serveur.h"

namespace talmor::lan {

inline constexpr std::uint16_t port_wifi = 47820;

// The ports tried in order: from `port` (47820 for 0) through port + 9,
// never 65535 itself.
struct PlagePorts {
  std::uint32_t premier = 0;
  std::uint32_t fin_exclue = 0;
};
PlagePorts plage_ports(std::uint16_t port);

// The first port of the range that binds on `adresse`, else a port the
// system picks; the listener is non-blocking. French error text on failure.
struct Ecoute {
  plateforme::Socket socket;
  std::uint16_t port = 0;
};
Resultat<Ecoute> ouvrir_ecoute_wifi(const std::string& adresse, std::uint16_t port);

// Whether a local IPv4 address can be shown to collaborators: not 127.x,
// 0.0.0.0 or 169.254.x.
bool adresse_lan_utilisable(const std::string& ip);
// The computer's LAN IPv4 address, or "127.0.0.1".
std::string detecter_ip_locale();

// The start command; the `EtatServeurWifi` text or a French error text.
Resultat<std::string> demarrer_serveur_wifi(const WifiRuntime& runtime, std::uint16_t port,
                                            const std::string& snapshot_json,
                                            std::shared_ptr<const ConfigurationServeur> config);

// The stop command: clears `actif` and wakes the loop, which closes its
// listener at once and finishes the answers under way; the discovery
// responder ends at its next turn.
void arreter_serveur_wifi(const WifiRuntime& runtime);

}  // namespace talmor::lan
