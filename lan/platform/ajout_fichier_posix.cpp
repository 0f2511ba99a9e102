// POSIX append behind ajout_fichier.h.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "lan/platform/ajout_fichier.h"

namespace talmor::lan::plateforme {

bool ajouter_au_fichier(const std::filesystem::path& chemin, std::string_view octets) {
  // O_APPEND puts each write at the current end of the file. Mode 0600 applies only when the file
  // is created.
  const int d = ::open(chemin.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (d < 0) return false;
  bool ok = true;
  while (ok && !octets.empty()) {
    const ssize_t n = ::write(d, octets.data(), octets.size());
    // An interrupted write is retried. A write that returns 0 ends the loop as a failure rather
    // than spinning.
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) octets.remove_prefix(static_cast<std::size_t>(n));
  }
  // The result of close counts too, so an error it reports fails the append.
  return ::close(d) == 0 && ok;
}

bool synchroniser_fichier(const std::filesystem::path& chemin) {
  const int d = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
  if (d < 0) return false;
  // fdatasync flushes the data and the metadata needed to read it back.
  const bool ok = ::fdatasync(d) == 0;
  return ::close(d) == 0 && ok;
}

}  // namespace talmor::lan::plateforme
