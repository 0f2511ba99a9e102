/*
 * Starts other programs with posix_spawn and an explicit argument vector; no shell is involved. A
 * program is either started detached in a new session and reaped by a background thread, or run to
 * its end. In a run, standard input comes from /dev/null, output and errors can be captured
 * through close-on-exec pipes, and the child is killed at the deadline. trouver_programme resolves
 * bare names against PATH before either kind of start. FichierFige keeps one descriptor from its
 * checks until it reads the file or starts it through the file's /proc/self/fd link.
 */
#include "host/platform/processus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include "commun/platform/erreur_systeme.h"

// Passed to posix_spawn so the child inherits the host's environment.
extern char** environ;

namespace talmor::host {
namespace {

// posix_spawn returns its error number instead of setting errno, so both kinds of failure go
// through this.
Erreur erreur_systeme(int numero) { return Erreur{commun::texte_erreur_systeme(numero)}; }

// Owns the file actions and attributes of one spawn.
struct PreparationLancement {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributs;
  // The actions and attributes must be initialised before any posix_spawn call uses them. Copying
  // is deleted so the destructor never destroys the same objects twice.
  PreparationLancement() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributs);
  }
  ~PreparationLancement() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributs);
  }
  PreparationLancement(const PreparationLancement&) = delete;
  PreparationLancement& operator=(const PreparationLancement&) = delete;
};

// argv[0] is the display name, not the executed path. A FichierFige child thus sees its file path
// rather than the /proc link. The pointers in argv point into strings that outlive the posix_spawn
// call.
Resultat<pid_t> lancer(const std::string& executable, const std::string& nom_affiche,
                       const std::vector<std::string>& arguments,
                       const PreparationLancement& preparation) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(nom_affiche.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int code = posix_spawn(&pid, executable.c_str(), &preparation.actions,
                               &preparation.attributs, argv.data(), environ);
  if (code != 0) return erreur_systeme(code);
  return pid;
}

// Retries on EINTR. Returns the exit status, or -1 when a signal ended the child or waitpid fails.
int attendre_fin(pid_t pid) {
  int etat = 0;
  while (waitpid(pid, &etat, 0) == -1) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
}

// A started program that nobody waits for is still reaped, in its own thread.
void liberer_en_arriere_plan(pid_t pid) {
  // The detached thread holds only the pid and reaps it so no zombie is left.
  std::thread([pid] { attendre_fin(pid); }).detach();
}

Resultat<Rien> demarrer_detache(const std::string& executable, const std::string& nom_affiche,
                                const std::vector<std::string>& arguments) {
  PreparationLancement preparation;
  // Its own session: the started program outlives the host like a separate one.
  posix_spawnattr_setflags(&preparation.attributs, POSIX_SPAWN_SETSID);
  auto pid = lancer(executable, nom_affiche, arguments, preparation);
  if (!pid.ok()) return Erreur{pid.erreur()};
  liberer_en_arriere_plan(pid.valeur());
  return Rien{};
}

// Both ends are close-on-exec. The copies dup2 makes onto a child's fd 1 and 2 drop that flag, so
// a child keeps only its standard streams. If pipe2 fails, both ends stay -1 and valide() is
// false.
class Tube {
 public:
  Tube() {
    if (pipe2(bouts_.data(), O_CLOEXEC) != 0) bouts_ = {-1, -1};
  }
  ~Tube() {
    fermer_lecture();
    fermer_ecriture();
  }
  Tube(const Tube&) = delete;
  Tube& operator=(const Tube&) = delete;
  bool valide() const { return bouts_[0] >= 0; }
  int lecture() const { return bouts_[0]; }
  int ecriture() const { return bouts_[1]; }
  void fermer_lecture() { fermer(bouts_[0]); }
  void fermer_ecriture() { fermer(bouts_[1]); }

 private:
  // Resetting to -1 makes a second close a no-op, as when the destructor runs after explicit
  // closes.
  static void fermer(int& bout) {
    if (bout >= 0) close(bout);
    bout = -1;
  }
  std::array<int, 2> bouts_{-1, -1};
};

using Horloge = std::chrono::steady_clock;

// Once the deadline has passed this yields 0, which the callers treat as expired.
int millisecondes_restantes(Horloge::time_point echeance) {
  const auto reste =
      std::chrono::duration_cast<std::chrono::milliseconds>(echeance - Horloge::now()).count();
  return reste < 0 ? 0 : static_cast<int>(reste);
}

// Reads both pipes until they close or the deadline passes; false past it.
bool lire_jusqua_fermeture(Tube& sortie, Tube& erreurs, ProcessusTermine& termine,
                           Horloge::time_point echeance) {
  // poll skips entries whose fd is negative; that is how a closed pipe drops out while the other
  // is still read.
  std::array<pollfd, 2> attentes{pollfd{sortie.lecture(), POLLIN, 0},
                                 pollfd{erreurs.lecture(), POLLIN, 0}};
  std::array<std::string*, 2> destinations{&termine.sortie, &termine.erreurs};
  std::array<char, 65536> tampon{};
  while (attentes[0].fd >= 0 || attentes[1].fd >= 0) {
    const int reste = millisecondes_restantes(echeance);
    // Still open at the deadline: the caller ignores this false, and attendre_ou_tuer, which uses
    // the same deadline, kills the child.
    if (reste == 0) return false;
    const int pret = poll(attentes.data(), attentes.size(), reste);
    if (pret < 0 && errno != EINTR) return false;
    for (std::size_t i = 0; i < attentes.size(); ++i) {
      if (attentes[i].fd < 0 || attentes[i].revents == 0) continue;
      // A writer's close shows as a non-zero revents, and read then returns 0. Each round reads at
      // most 64 KiB from each ready pipe.
      const ssize_t lus = read(attentes[i].fd, tampon.data(), tampon.size());
      if (lus > 0) {
        destinations[i]->append(tampon.data(), static_cast<std::size_t>(lus));
      } else if (lus == 0 || errno != EINTR) {
        attentes[i].fd = -1;  // closed; the Tube closes the descriptor
      }
    }
  }
  return true;
}

// Waits for the end until the deadline; kills the process past it.
int attendre_ou_tuer(pid_t pid, Horloge::time_point echeance) {
  int etat = 0;
  while (true) {
    const pid_t fini = waitpid(pid, &etat, WNOHANG);
    if (fini == pid) return WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
    if (fini == -1 && errno != EINTR) return -1;
    if (millisecondes_restantes(echeance) == 0) {
      kill(pid, SIGKILL);
      attendre_fin(pid);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

// Walks PATH entries in order. For "/usr/local/bin::/usr/bin" it tries /usr/local/bin, skips the
// empty entry, then tries /usr/bin. A name containing "/" is returned as is, even relative and
// unchecked.
Resultat<std::filesystem::path> trouver_programme(std::string_view nom) {
  if (nom.find('/') != std::string_view::npos) return std::filesystem::path(nom);
  const char* variable = std::getenv("PATH");
  const std::string_view dossiers = variable != nullptr ? variable : "/usr/bin:/bin";
  std::size_t debut = 0;
  // Using <= lets the last entry run. find then returns npos, fin becomes the size, and debut goes
  // one past it, ending the loop.
  while (debut <= dossiers.size()) {
    const std::size_t fin = std::min(dossiers.find(':', debut), dossiers.size());
    const std::string_view dossier = dossiers.substr(debut, fin - debut);
    debut = fin + 1;
    if (dossier.empty()) continue;  // never the current folder by accident
    const auto candidat = std::filesystem::path(dossier) / nom;
    // stat follows links, so a link to an executable counts. Folders fail S_ISREG, and files
    // without execute permission fail access.
    struct stat infos {};
    if (stat(candidat.c_str(), &infos) == 0 && S_ISREG(infos.st_mode) &&
        access(candidat.c_str(), X_OK) == 0) {
      return candidat;
    }
  }
  return erreur_systeme(ENOENT);
}

Resultat<Rien> demarrer_programme(std::string_view programme,
                                  const std::vector<std::string>& arguments) {
  auto executable = trouver_programme(programme);
  if (!executable.ok()) return Erreur{executable.erreur()};
  return demarrer_detache(executable.valeur().string(), std::string(programme), arguments);
}

Resultat<Rien> ouvrir_par_defaut(std::string_view cible) {
  return demarrer_programme("xdg-open", {std::string(cible)});
}

Resultat<ProcessusTermine> executer_programme(std::string_view programme,
                                              const std::vector<std::string>& arguments,
                                              const OptionsExecution& options) {
  auto executable = trouver_programme(programme);
  if (!executable.ok()) return Erreur{executable.erreur()};
  // Fixed before the spawn and shared by reading and waiting, so the limit covers the whole run.
  const auto echeance = Horloge::now() + options.limite;
  Tube sortie, erreurs;
  // The pipes are checked only when capturing; unused ones are simply closed by their destructors.
  if (options.capturer && (!sortie.valide() || !erreurs.valide())) return erreur_systeme(errno);
  PreparationLancement preparation;
  // A child that reads input gets end-of-file at once instead of the host's own input.
  posix_spawn_file_actions_addopen(&preparation.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (options.capturer) {
    posix_spawn_file_actions_adddup2(&preparation.actions, sortie.ecriture(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&preparation.actions, erreurs.ecriture(), STDERR_FILENO);
  }
  auto pid = lancer(executable.valeur().string(), std::string(programme), arguments, preparation);
  if (!pid.ok()) return Erreur{pid.erreur()};
  ProcessusTermine termine;
  if (options.capturer) {
    // The parent must close its write ends, or the pipes never reach end-of-file and reading lasts
    // until the deadline.
    sortie.fermer_ecriture();
    erreurs.fermer_ecriture();
    lire_jusqua_fermeture(sortie, erreurs, termine, echeance);
  }
  termine.code = attendre_ou_tuer(pid.valeur(), echeance);
  return termine;
}

Resultat<FichierFige> FichierFige::ouvrir(const std::filesystem::path& chemin) {
  // O_NOFOLLOW refuses a symbolic link as the last component.
  const int descripteur = open(chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (descripteur < 0) return erreur_systeme(errno);
  // Built right after open, so every error return below closes the descriptor.
  FichierFige fichier(descripteur, chemin);
  struct stat infos {};
  if (fstat(descripteur, &infos) != 0) return erreur_systeme(errno);
  // A folder opens read-only without error, so it is refused here.
  if (!S_ISREG(infos.st_mode)) return erreur_systeme(EINVAL);
  // Read and run by its owner only: nobody can open it for writing any more.
  if (fchmod(descripteur, S_IRUSR | S_IXUSR) != 0) return erreur_systeme(errno);
  return fichier;
}

FichierFige::FichierFige(int descripteur, std::filesystem::path chemin)
    : descripteur_(descripteur), chemin_(std::move(chemin)) {}

// The source is left at -1 so its destructor closes nothing; returning through Resultat relies on
// this move.
FichierFige::FichierFige(FichierFige&& autre) noexcept
    : descripteur_(autre.descripteur_), chemin_(std::move(autre.chemin_)) {
  autre.descripteur_ = -1;
}

FichierFige::~FichierFige() {
  if (descripteur_ >= 0) close(descripteur_);
}

// pread from explicit offsets leaves the descriptor's shared position alone, so lire can be
// repeated and always starts at byte 0.
Resultat<std::string> FichierFige::lire() const {
  std::string contenu;
  std::array<char, 65536> tampon{};
  off_t position = 0;
  while (true) {
    const ssize_t lus = pread(descripteur_, tampon.data(), tampon.size(), position);
    if (lus < 0) {
      if (errno == EINTR) continue;
      return erreur_systeme(errno);
    }
    if (lus == 0) return contenu;
    contenu.append(tampon.data(), static_cast<std::size_t>(lus));
    position += lus;
  }
}

Resultat<Rien> FichierFige::demarrer() const {
  // The kernel opens this link to the very file held here, not to whatever
  // the path names now.
  const std::string lien = "/proc/self/fd/" + std::to_string(descripteur_);
  // The path is only the child's argv[0]. A format the kernel cannot run comes back as
  // posix_spawn's error.
  return demarrer_detache(lien, chemin_.string(), {});
}

}  // namespace talmor::host
