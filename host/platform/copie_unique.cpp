#include "host/platform/copie_unique.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "commun/platform/erreur_systeme.h"

namespace talmor::host {
namespace {

namespace fs = std::filesystem;
using Horloge = std::chrono::steady_clock;

constexpr const char* nom_verrou = "copie-en-cours.verrou";
constexpr const char* nom_adresse = "copie-en-cours.socket";
constexpr char reponse_faite = '1';

Erreur erreur_dossier(int numero) {
  return Erreur{"Dossier de données inaccessible : " + commun::texte_erreur_systeme(numero)};
}

// False when the path is too long for a socket address: the lock still
// works, only the window cannot be called to the front.
bool remplir_adresse(sockaddr_un& adresse, const fs::path& chemin) {
  const std::string& texte = chemin.native();
  adresse = {};
  adresse.sun_family = AF_UNIX;
  if (texte.size() >= sizeof(adresse.sun_path)) return false;
  std::memcpy(adresse.sun_path, texte.c_str(), texte.size() + 1);
  return true;
}

int ouvrir_ecoute(const fs::path& chemin) {
  sockaddr_un adresse;
  if (!remplir_adresse(adresse, chemin)) return -1;
  const int ecoute = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (ecoute < 0) return -1;
  // A socket left by a copy that was killed; holding the lock, this copy is
  // the only one that may replace it.
  unlink(chemin.c_str());
  if (bind(ecoute, reinterpret_cast<const sockaddr*>(&adresse), sizeof(adresse)) != 0 ||
      listen(ecoute, 8) != 0) {
    close(ecoute);
    return -1;
  }
  return ecoute;
}

// Waits until `limite` for one byte; true when it is the running copy's answer.
bool attendre_reponse(int connexion, Horloge::time_point limite) {
  for (;;) {
    const auto reste =
        std::chrono::duration_cast<std::chrono::milliseconds>(limite - Horloge::now()).count();
    pollfd attente{connexion, POLLIN, 0};
    const int pret = poll(&attente, 1, static_cast<int>(std::max<long long>(reste, 0)));
    if (pret < 0 && errno == EINTR) continue;
    if (pret != 1) return false;
    char octet = 0;
    return read(connexion, &octet, 1) == 1 && octet == reponse_faite;
  }
}

bool demander_premier_plan(const fs::path& chemin, std::chrono::milliseconds attente) {
  sockaddr_un adresse;
  if (!remplir_adresse(adresse, chemin)) return false;
  const auto limite = Horloge::now() + attente;
  for (;;) {
    const int connexion = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connexion < 0) return false;
    if (connect(connexion, reinterpret_cast<const sockaddr*>(&adresse), sizeof(adresse)) == 0) {
      const bool fait = attendre_reponse(connexion, limite);
      close(connexion);
      return fait;
    }
    close(connexion);
    // The running copy takes its lock before it listens: it may be starting.
    if (Horloge::now() >= limite) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace

Resultat<std::variant<CopiePrincipale, AutreCopieOuverte>> reserver_dossier_donnees(
    const fs::path& dossier, std::chrono::milliseconds attente) {
  std::error_code erreur;
  fs::create_directories(dossier, erreur);
  if (erreur) return erreur_dossier(erreur.value());
  const int verrou = open((dossier / nom_verrou).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (verrou < 0) return erreur_dossier(errno);
  int pris;
  while ((pris = flock(verrou, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (pris != 0) {
    const int numero = errno;
    close(verrou);
    if (numero != EWOULDBLOCK) {
      return Erreur{"Verrouillage du dossier de données impossible : " +
                    commun::texte_erreur_systeme(numero)};
    }
    return std::variant<CopiePrincipale, AutreCopieOuverte>(
        AutreCopieOuverte{demander_premier_plan(dossier / nom_adresse, attente)});
  }
  const fs::path adresse = dossier / nom_adresse;
  return std::variant<CopiePrincipale, AutreCopieOuverte>(
      CopiePrincipale(verrou, ouvrir_ecoute(adresse), adresse));
}

CopiePrincipale::CopiePrincipale(int verrou, int ecoute, fs::path adresse)
    : verrou_(verrou), ecoute_(ecoute), adresse_(std::move(adresse)) {}

CopiePrincipale::CopiePrincipale(CopiePrincipale&& autre) noexcept
    : verrou_(autre.verrou_), ecoute_(autre.ecoute_), adresse_(std::move(autre.adresse_)) {
  autre.verrou_ = -1;
  autre.ecoute_ = -1;
}

CopiePrincipale::~CopiePrincipale() {
  // The socket goes while the lock is still held, so no new copy's socket is
  // ever removed.
  if (ecoute_ >= 0) {
    unlink(adresse_.c_str());
    close(ecoute_);
  }
  if (verrou_ >= 0) close(verrou_);
}

void CopiePrincipale::servir_demandes(const std::function<void()>& montrer) const {
  if (ecoute_ < 0) return;
  std::vector<int> appelants;
  for (;;) {
    const int appelant = accept4(ecoute_, nullptr, nullptr, SOCK_CLOEXEC);
    if (appelant >= 0) {
      appelants.push_back(appelant);
    } else if (errno != EINTR) {
      break;
    }
  }
  if (appelants.empty()) return;
  montrer();
  for (const int appelant : appelants) {
    // A caller that already left gets nothing, and no signal reaches this copy.
    (void)send(appelant, &reponse_faite, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    close(appelant);
  }
}

}  // namespace talmor::host
