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

bool SynchronisationGroupee::attendre(std::uint64_t ticket) {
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
    bool ok = true;
    for (const auto& fichier : fichiers) {
      try {
        ok = synchroniser_(fichier) && ok;
      } catch (...) {
        ok = false;
      }
    }
    garde.lock();
    en_cours_ = false;
    synchronise_ = std::max(synchronise_, couvert);
    // A whole save since then holds these writes: the log it removed may
    // well fail to sync.
    if (!ok && couvert > enregistre_) {
      echoue_ = std::max(echoue_, couvert);
      en_echec_ = true;
    }
    lot_fini_.notify_all();
  }
  // Appends noted after a failure may still share its lost pages: only a
  // whole save vouches for them.
  return ticket <= enregistre_ || ticket > echoue_;
}

void SynchronisationGroupee::signaler_echec() {
  std::lock_guard garde(verrou_);
  echoue_ = note_;
  en_echec_ = true;
}

void SynchronisationGroupee::tout_enregistre() {
  std::lock_guard garde(verrou_);
  enregistre_ = note_;
  synchronise_ = std::max(synchronise_, note_);
  a_synchroniser_.clear();
  en_echec_ = false;
  lot_fini_.notify_all();
}

bool SynchronisationGroupee::en_echec() const {
  std::lock_guard garde(verrou_);
  return en_echec_;
}

}  // namespace talmor::lan
