// Finding the owner's computer on the local network. The owner's program,
// while sharing, answers the probe datagram "TALMOR_DISCOVER|pkg|code" on UDP
// port 47821 with its base URL; another copy of the program sends the probe
// and, failing an answer, asks a few fixed hotspot addresses over TCP.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lan/etat/etat.h"
#include "lan/platform/sockets.h"

namespace talmor::lan {

inline constexpr std::uint16_t port_decouverte_wifi = 47821;
inline constexpr std::string_view kPrefixeSonde = "TALMOR_DISCOVER|";
// A larger datagram is never answered.
inline constexpr std::size_t kTailleSondeMax = 512;

// The answer to one probe text, built under the lock, or nothing when the
// probe is not ours or its package or code does not match. `ip_detectee`
// replaces the stored address unless it is the loop-back fallback.
std::optional<std::string> reponse_sonde(DonneesWifi& d, std::string_view datagramme,
                                         const std::string& ip_detectee);

// Body of the responder thread: answers probes on `port` while `vie` holds;
// `detecter` finds the LAN address put in the answer.
void repondre_sonde_wifi(VieServeur vie, std::shared_ptr<DonneesVerrouillees> donnees,
                         std::uint16_t port, const std::function<std::string()>& detecter);

// Where the client looks, and how long it waits.
struct CiblesDecouverte {
  std::vector<plateforme::AdresseIpv4> sondes_udp;
  std::vector<std::string> hotes_tcp;
  std::uint16_t port_tcp = 47820;
  int attente_udp_ms = 700;
  int attente_tcp_ms = 300;
};

// The fixed targets of the program: broadcast, the local /24 broadcast,
// common hotspot gateways and this computer.
CiblesDecouverte cibles_decouverte_reseau(const std::string& ip_locale);

// Whether a UDP answer may be trusted: a JSON object whose package matches
// the one asked for (any when none was asked) and whose `url_base` names the
// address the datagram came from.
bool reponse_sonde_acceptable(const std::string& texte, const std::string& pkg,
                              const std::string& ip_source);

// The discovery result: the owner's answer as received, {"ok":true,
// "url_base":...} from the TCP probe, or {"ok":false}.
std::string chercher_maitre_wifi(const std::string& pkg, const std::string& code,
                                 const CiblesDecouverte& cibles);

}  // namespace talmor::lan
