/*
 * Both sides of LAN discovery. repondre_sonde_wifi reads UDP probes, drops foreign ones, and under
 * the state lock lets reponse_sonde check the package and code and build the JSON answer.
 * chercher_maitre_wifi sends one probe to every UDP target and keeps the first answer that
 * reponse_sonde_acceptable approves. Failing that, it asks each TCP host in turn for
 * /api/wifi/info. Both sides compare package names case-insensitively.
 */
#include "lan/service/decouverte.h"

#include <chrono>
#include <mutex>

#include "commun/texte.h"
#include "lan/etat/lecture_json.h"
#include "lan/http/http.h"
#include "lan/routes/routes_connexion.h"

namespace talmor::lan {

namespace {

namespace pf = plateforme;

// ASCII-only case-insensitive equality. Lengths must match first, so "com.talmor.ap" never equals
// "com.talmor.app"; bytes outside A–Z compare as they are.
bool meme_paquet(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto bas = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (bas(a[i]) != bas(b[i])) return false;
  }
  return true;
}

// Splits on '|' and keeps empty pieces: "TALMOR_DISCOVER||111111|plus" gives four pieces, the
// second one empty. Text with no bar gives a single piece.
std::vector<std::string> morceaux(std::string_view texte) {
  std::vector<std::string> liste;
  std::size_t debut = 0;
  while (true) {
    const auto barre = texte.find('|', debut);
    liste.emplace_back(texte.substr(
        debut, barre == std::string_view::npos ? std::string_view::npos : barre - debut));
    if (barre == std::string_view::npos) return liste;
    debut = barre + 1;
  }
}

// The host of "http://host:port/...".
std::string hote_url(const std::string& url) {
  const std::string schema = "http://";
  if (url.rfind(schema, 0) != 0) return {};
  const auto fin = url.find_first_of(":/", schema.size());
  return url.substr(schema.size(),
                    fin == std::string::npos ? std::string::npos : fin - schema.size());
}

std::optional<std::string> sonde_udp(const std::string& pkg, const std::string& message,
                                     const CiblesDecouverte& cibles) {
  auto socket = pf::ouvrir_udp("0.0.0.0", 0, true);
  if (!socket.ok()) return std::nullopt;
  for (const auto& cible : cibles.sondes_udp)
    pf::envoyer_datagramme(socket.valeur(), message, cible);
  // Answers that fail the checks are skipped until the wait is over.
  const auto limite =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(cibles.attente_udp_ms);
  // The remaining time is recomputed on each pass, so rejected answers cannot stretch the total
  // wait past attente_udp_ms. A receive that returns nothing ends the search at once.
  while (true) {
    const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(
                           limite - std::chrono::steady_clock::now())
                           .count();
    if (reste <= 0) return std::nullopt;
    auto datagramme = pf::recevoir_datagramme(socket.valeur(), 1024, static_cast<int>(reste));
    if (!datagramme) return std::nullopt;
    const std::string texte(
        commun::rogner_blancs(commun::remplacer_utf8_invalide(datagramme->octets)));
    if (!texte.empty() && texte[0] == '{' &&
        reponse_sonde_acceptable(texte, pkg, datagramme->source.ip)) {
      return texte;
    }
  }
}

bool sonde_tcp(const std::string& hote, const CiblesDecouverte& cibles) {
  auto socket = pf::connecter_tcp({hote, cibles.port_tcp}, cibles.attente_tcp_ms);
  if (!socket.ok()) return false;
  pf::ecrire_tout(socket.valeur(),
                  "GET /api/wifi/info HTTP/1.1\r\nHost: local\r\nConnection: close\r\n\r\n",
                  cibles.attente_tcp_ms);
  std::string recu;
  char tampon[4096];
  long lus = 0;
  // Each read gets the whole attente_tcp_ms, so the total time can exceed it. Reading also stops
  // once more than 65,536 bytes are held.
  while ((lus = pf::lire(socket.valeur(), tampon, sizeof tampon, cibles.attente_tcp_ms)) > 0) {
    recu.append(tampon, static_cast<std::size_t>(lus));
    if (recu.size() > 65'536) break;
  }
  // The match is literal, so a body written as "mode_principal": true, with a space after the
  // colon, does not count.
  return commun::remplacer_utf8_invalide(recu).find("\"mode_principal\":true") != std::string::npos;
}

}  // namespace

std::optional<std::string> reponse_sonde(DonneesWifi& d, std::string_view datagramme,
                                         const std::string& ip_detectee) {
  const std::string texte(commun::rogner_blancs(commun::remplacer_utf8_invalide(datagramme)));
  // The prefix check is case-sensitive and runs on the trimmed text. Leading spaces and a trailing
  // CRLF are allowed, but "talmor_discover|" is not.
  if (texte.rfind(kPrefixeSonde, 0) != 0) return std::nullopt;
  const auto parties = morceaux(texte);
  const std::string pkg =
      parties.size() > 1 ? std::string(commun::rogner_blancs(parties[1])) : std::string{};
  const std::string code =
      parties.size() > 2 ? std::string(commun::rogner_blancs(parties[2])) : std::string{};
  // The package is checked only when both sides have one. A non-empty code must equal the "code"
  // of some invitation; no other invitation field is looked at here.
  if (!pkg.empty() && !d.identifiant_paquet.empty() && !meme_paquet(pkg, d.identifiant_paquet)) {
    return std::nullopt;
  }
  if (!code.empty() && trouver_par_texte(d.invitations, "code", code) == nullptr)
    return std::nullopt;
  if (ip_detectee != "127.0.0.1") d.ip = ip_detectee;
  return json_compact({{"ok", true},
                       {"pkg", d.identifiant_paquet},
                       {"structure_nom", nom_structure(d)},
                       {"url_base", "http://" + d.ip + ":" + std::to_string(d.port)}});
}

void repondre_sonde_wifi(VieServeur vie, std::shared_ptr<DonneesVerrouillees> donnees,
                         std::uint16_t port, const std::function<std::string()>& detecter) {
  auto socket = pf::ouvrir_udp("0.0.0.0", port, false);
  if (!socket.ok()) return;
  while (vie.continuer()) {
    // The 250 ms timeout sets how quickly a stop request is seen. A probe cut at kTailleSondeMax
    // bytes is skipped.
    auto datagramme = pf::recevoir_datagramme(socket.valeur(), kTailleSondeMax, 250);
    if (!datagramme || datagramme->tronque) continue;
    // Foreign datagrams are dropped before the state lock is taken.
    const std::string texte(
        commun::rogner_blancs(commun::remplacer_utf8_invalide(datagramme->octets)));
    if (texte.rfind(kPrefixeSonde, 0) != 0) continue;
    std::optional<std::string> reponse;
    {
      std::lock_guard verrou(donnees->verrou);
      // detecter runs under the lock for each prefixed probe, even one that is then refused. The
      // answer is sent after the lock is released, to the datagram's source.
      reponse = reponse_sonde(donnees->valeur, texte, detecter());
    }
    if (reponse) pf::envoyer_datagramme(socket.valeur(), *reponse, datagramme->source);
  }
}

CiblesDecouverte cibles_decouverte_reseau(const std::string& ip_locale) {
  CiblesDecouverte cibles;
  auto ajouter = [&](const std::string& ip) {
    cibles.sondes_udp.push_back({ip, port_decouverte_wifi});
  };
  ajouter("255.255.255.255");
  const auto point = ip_locale.rfind('.');
  if (ip_locale != "127.0.0.1" && point != std::string::npos)
    ajouter(ip_locale.substr(0, point) + ".255");
  for (const char* ip : {"192.168.43.1", "192.168.137.1", "172.20.10.1", "192.168.49.1",
                         "192.168.1.1", "192.168.0.1", "127.0.0.1"}) {
    ajouter(ip);
  }
  cibles.hotes_tcp = {"192.168.43.1", "192.168.137.1", "172.20.10.1", "127.0.0.1"};
  return cibles;
}

bool reponse_sonde_acceptable(const std::string& texte, const std::string& pkg,
                              const std::string& ip_source) {
  const Json reponse = lire_corps_json(texte);
  if (!reponse.is_object()) return false;
  const std::string* paquet = lire_texte(reponse, "pkg");
  // When a package was asked for, the answer must carry one that matches it. The host of url_base
  // must then equal the source address exactly.
  if (!pkg.empty() && !(paquet && meme_paquet(*paquet, pkg))) return false;
  return hote_url(texte_ou(reponse, "url_base")) == ip_source && !ip_source.empty();
}

std::string chercher_maitre_wifi(const std::string& pkg, const std::string& code,
                                 const CiblesDecouverte& cibles) {
  const std::string paquet(commun::rogner_blancs(pkg));
  const std::string message =
      std::string(kPrefixeSonde) + paquet + "|" + std::string(commun::rogner_blancs(code));
  if (auto reponse = sonde_udp(paquet, message, cibles)) return *reponse;
  // Hosts are tried in order. This path checks neither package nor code, and it builds url_base
  // from the host and port_tcp.
  for (const std::string& hote : cibles.hotes_tcp) {
    if (sonde_tcp(hote, cibles)) {
      return json_compact(
          {{"ok", true}, {"url_base", "http://" + hote + ":" + std::to_string(cibles.port_tcp)}});
    }
  }
  return "{\"ok\":false}";
}

}  // namespace talmor::lan
