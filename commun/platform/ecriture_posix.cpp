/*
 * Replaces a file on POSIX by writing a fresh, exclusively created file beside it, syncing it,
 * renaming it over the target and syncing the folder, so the name points at either the whole old
 * contents or the whole new ones. ouvrir_fichier_unique makes the uniquely named file for both
 * public functions, and ecrire_tout and synchroniser_dossier supply the two syncs. Each error
 * turns errno into text at once, before a later call can change it.
 */
#include "commun/platform/ecriture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "commun/platform/alea.h"
#include "commun/platform/erreur_systeme.h"

namespace talmor::commun {
namespace {

struct FichierUnique {
  int descripteur;
  std::filesystem::path chemin;
};

// Created with `droits` (less the user's mask), under a name no other writer uses.
Resultat<FichierUnique> ouvrir_fichier_unique(const std::filesystem::path& dossier,
                                              std::string_view prefixe, mode_t droits = 0666) {
  while (true) {
    auto chemin = dossier / (std::string(prefixe) + hex_aleatoire(6));
    // O_EXCL fails on an existing name, so no two writers share one; the umask can only remove
    // bits, so 0600 never grows wider.
    const int descripteur = open(chemin.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, droits);
    if (descripteur >= 0) return FichierUnique{descripteur, std::move(chemin)};
    if (errno != EEXIST) return Erreur{texte_erreur_systeme(errno)};
  }
}

Resultat<Rien> ecrire_tout(int descripteur, std::string_view octets) {
  while (!octets.empty()) {
    const ssize_t ecrits = write(descripteur, octets.data(), octets.size());
    if (ecrits < 0) {
      if (errno == EINTR) continue;
      return Erreur{texte_erreur_systeme(errno)};
    }
    // write may take fewer bytes than offered; dropping the written prefix and looping sends the
    // rest.
    octets.remove_prefix(static_cast<std::size_t>(ecrits));
  }
  if (fsync(descripteur) != 0) return Erreur{texte_erreur_systeme(errno)};
  return Rien{};
}

// Until the folder is synced, the rename itself may be lost with the power.
Resultat<Rien> synchroniser_dossier(const std::filesystem::path& dossier) {
  // A bare name such as "a.csv" has an empty parent path, meaning the current folder.
  const int descripteur =
      open(dossier.empty() ? "." : dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descripteur < 0) return Erreur{texte_erreur_systeme(errno)};
  const bool ok = fsync(descripteur) == 0;
  // Saved before close, which may overwrite errno.
  const int erreur = errno;
  close(descripteur);
  if (!ok) return Erreur{texte_erreur_systeme(erreur)};
  return Rien{};
}

}  // namespace

Resultat<Rien> ecrire_fichier_remplacant(const std::filesystem::path& cible,
                                         std::string_view octets, DroitsFichier droits) {
  const bool secret = droits == DroitsFichier::proprietaire_seul;
  auto fichier = ouvrir_fichier_unique(cible.parent_path(), ".enregistrement-",
                                       secret ? 0600 : 0666);
  if (!fichier.ok()) return Erreur{fichier.erreur()};
  const auto [descripteur, provisoire] = std::move(fichier).valeur();
  // A file that replaces another keeps the rights the user gave the first.
  struct stat ancien {};
  // Only an existing regular file lends its rights; the mask 07777 keeps the permission bits and
  // drops the file-type bits, so an earlier 0640 file gives a 0640 replacement.
  if (!secret && stat(cible.c_str(), &ancien) == 0 && S_ISREG(ancien.st_mode)) {
    fchmod(descripteur, ancien.st_mode & 07777);
  }
  auto ecriture = ecrire_tout(descripteur, octets);
  // A close failure is reported only when the writes succeeded, so the first error is the one
  // kept.
  if (close(descripteur) != 0 && ecriture.ok()) ecriture = Erreur{texte_erreur_systeme(errno)};
  if (ecriture.ok() && rename(provisoire.c_str(), cible.c_str()) != 0) {
    ecriture = Erreur{texte_erreur_systeme(errno)};
  }
  if (!ecriture.ok()) {
    unlink(provisoire.c_str());
    return ecriture;
  }
  return synchroniser_dossier(cible.parent_path());
}

Resultat<std::filesystem::path> creer_fichier_unique(const std::filesystem::path& dossier,
                                                     std::string_view prefixe) {
  auto fichier = ouvrir_fichier_unique(dossier, prefixe);
  if (!fichier.ok()) return Erreur{fichier.erreur()};
  close(fichier.valeur().descripteur);
  return fichier.valeur().chemin;
}

}  // namespace talmor::commun
