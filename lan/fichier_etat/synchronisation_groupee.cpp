#include "lan/fichier_etat/synchronisation_groupee.h"

#include <algorithm>
#include <utility>

namespace talmor::lan {

SynchronisationGroupee::SynchronisationGroupee(Synchroniser synchroniser)
    : synchroniser_(std::move(synchroniser)) {}

std::uint64_t SynchronisationGroupee::noter(const std::filesystem::path& chemin) {
  std::lock_guard garde(verrou_);
  if (std::find(a_synchroniser_.begin(), a_synchroniser_.end(), chemin) == a_synchroniser_.end())
    a_synchroniser_.push_back(chemin);
  return ++note_;
}

std::uint64_t SynchronisationGroupee::en_attente() const {
  std::lock_guard garde(verrou_);
  return synchronise_ < note_ ? note_ : 0;
}

void SynchronisationGroupee::attendre(std::uint64_t ticket) {
  std::unique_lock garde(verrou_);
  while (synchronise_ < ticket) {
    if (en_cours_) {
      lot_fini_.wait(garde);
      continue;
    }
    // Every append noted so far has returned: one sync covers them all.
    en_cours_ = true;
    const std::uint64_t couvert = note_;
    std::vector<std::filesystem::path> fichiers = std::exchange(a_synchroniser_, {});
    garde.unlock();
    for (const auto& fichier : fichiers) {
      try {
        (void)synchroniser_(fichier);
      } catch (...) {
        // As a failed sync: the write stays in memory and in the next whole file.
      }
    }
    garde.lock();
    en_cours_ = false;
    synchronise_ = std::max(synchronise_, couvert);
    lot_fini_.notify_all();
  }
}

}  // namespace talmor::lan
