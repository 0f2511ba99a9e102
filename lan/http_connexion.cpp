/*
 * Reads one HTTP request from a connection socket and writes one answer back. lire_requete_wifi
 * reads chunks until the blank line that ends the headers turns up, parses them with
 * analyser_entete, then reads the body up to its declared length. Every read waits the read
 * time-out or the time left before a deadline fixed on entry, whichever is shorter.
 * ecrire_reponse_http writes the header text, then the body.
 */
#include "lan/http_connexion.h"

#include <algorithm>
#include <chrono>

namespace talmor::lan {
namespace {

using HorlogeMonotone = std::chrono::steady_clock;

// The wait for the next read: the read time-out, or less when the request's
// deadline comes first. 0 or less: the deadline has passed.
int attente(const DelaisConnexion& delais, HorlogeMonotone::time_point echeance) {
  // With lecture_ms 5000 and 1200 ms left before the deadline, the wait is 1200. Once the deadline
  // has passed it is 0 or negative, and the callers stop.
  const auto reste =
      std::chrono::duration_cast<std::chrono::milliseconds>(echeance - HorlogeMonotone::now())
          .count();
  return static_cast<int>(std::min<long long>(delais.lecture_ms, reste));
}

}  // namespace

std::optional<RequeteWifi> lire_requete_wifi(const plateforme::Socket& socket,
                                             const DelaisConnexion& delais) {
  const auto echeance = HorlogeMonotone::now() + std::chrono::milliseconds(delais.requete_ms);
  char morceau[taille_lecture];
  std::string tampon;
  tampon.reserve(taille_lecture);
  std::optional<std::size_t> fin;
  while (!fin) {
    // Checked before each read, so the buffer can pass entete_max by up to one chunk before the
    // request is dropped.
    if (tampon.size() > entete_max) return std::nullopt;
    const int delai = attente(delais, echeance);
    if (delai <= 0) return std::nullopt;
    const long lu = plateforme::lire(socket, morceau, sizeof morceau, delai);
    if (lu <= 0) return std::nullopt;
    // The blank line may straddle two reads: search from 3 bytes before the new ones.
    const std::size_t depart = tampon.size() < 3 ? 0 : tampon.size() - 3;
    tampon.append(morceau, static_cast<std::size_t>(lu));
    if (auto position = fin_entete(std::string_view(tampon).substr(depart))) {
      // The offset where the body starts, as the uses below show: the header text ends there and
      // the body begins there.
      fin = depart + *position;
    }
  }
  auto requete = analyser_entete(std::string_view(tampon).substr(0, *fin));
  if (!requete) return std::nullopt;

  const std::size_t attendu = static_cast<std::size_t>(requete->longueur_contenu);
  // Bytes already read past the headers start the body. substr clips anything beyond the declared
  // length.
  requete->corps = tampon.substr(*fin, attendu);
  while (requete->corps.size() < attendu) {
    const int delai = attente(delais, echeance);
    // The body loop breaks instead of failing, so a short body is still returned.
    if (delai <= 0) break;
    const long lu = plateforme::lire(socket, morceau, sizeof morceau, delai);
    if (lu <= 0) break;
    const std::size_t manque = attendu - requete->corps.size();
    // Clamped so that bytes past the declared length are dropped.
    requete->corps.append(morceau, std::min(manque, static_cast<std::size_t>(lu)));
  }
  return requete;
}

void ecrire_reponse_http(const plateforme::Socket& socket, const ReponseHttp& reponse,
                         bool sans_corps, const DelaisConnexion& delais) {
  // Each write gets the full write time-out of its own, so an answer can take up to twice
  // ecriture_ms.
  plateforme::ecrire_tout(
      socket, entete_reponse(reponse.statut, reponse.type_contenu, reponse.corps.size()),
      delais.ecriture_ms);
  if (!sans_corps && !reponse.corps.empty()) {
    plateforme::ecrire_tout(socket, reponse.corps, delais.ecriture_ms);
  }
}

}  // namespace talmor::lan
