// One running copy of the program per data folder. Two copies writing the
// same web storage lose writes, so the first copy holds a lock on a file of
// the folder for its whole life; the system frees it when the process ends,
// however it ends, so a crash never blocks the next start. A later start
// finds the lock taken and asks the running copy, through a local socket in
// the same folder, to bring its window to the front.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <variant>

#include "commun/resultat.h"

namespace talmor::host {

// Another copy holds the folder; `au_premier_plan` tells whether it answered
// that its window came to the front.
struct AutreCopieOuverte {
  bool au_premier_plan = false;
};

class CopiePrincipale;

// Creates the folder when missing and takes it for this process, or, when
// another copy holds it, asks that copy to show its window and waits up to
// `attente` for its answer. Fails, with a French sentence, only when the
// folder or its lock file cannot be opened.
Resultat<std::variant<CopiePrincipale, AutreCopieOuverte>> reserver_dossier_donnees(
    const std::filesystem::path& dossier,
    std::chrono::milliseconds attente = std::chrono::seconds(5));

// The running copy's hold on its data folder; the lock goes with it.
class CopiePrincipale {
 public:
  CopiePrincipale(CopiePrincipale&& autre) noexcept;
  CopiePrincipale& operator=(CopiePrincipale&&) = delete;
  ~CopiePrincipale();

  // The socket later starts connect to, for the event loop to watch; -1 when
  // none could be opened (the lock still holds).
  int ecoute() const { return ecoute_; }

  // Takes every pending request; when there was one, runs `montrer` once,
  // then tells each caller that it was done. Never blocks.
  void servir_demandes(const std::function<void()>& montrer) const;

 private:
  friend Resultat<std::variant<CopiePrincipale, AutreCopieOuverte>> reserver_dossier_donnees(
      const std::filesystem::path&, std::chrono::milliseconds);
  CopiePrincipale(int verrou, int ecoute, std::filesystem::path adresse);
  int verrou_;
  int ecoute_;
  std::filesystem::path adresse_;
};

}  // namespace talmor::host
