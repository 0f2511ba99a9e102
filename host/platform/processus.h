// Starting other programs. Programs always get an argument list, never a
// shell command line, so no character of an argument changes what runs.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "commun/resultat.h"

namespace talmor::host {

// `nom` itself when it holds a "/", else the first executable file of that
// name in the folders of PATH.
Resultat<std::filesystem::path> trouver_programme(std::string_view nom);

// Starts a program found by `trouver_programme` and does not wait for it.
// Fails only when the process cannot be created.
Resultat<Rien> demarrer_programme(std::string_view programme,
                                  const std::vector<std::string>& arguments);

// Opens a file or an address with the user's default program for it, without
// waiting. Fails only when the opener itself cannot be started.
Resultat<Rien> ouvrir_par_defaut(std::string_view cible);

struct ProcessusTermine {
  int code = 0;  // exit code; -1 when a signal ended it (also past its bound)
  std::string sortie;
  std::string erreurs;
};

struct OptionsExecution {
  bool capturer = true;  // false: the program writes to the host's own streams
  std::chrono::milliseconds limite{std::chrono::seconds(60)};  // killed past this
};

// Runs a program with no standard input and waits for it.
Resultat<ProcessusTermine> executer_programme(std::string_view programme,
                                              const std::vector<std::string>& arguments,
                                              const OptionsExecution& options);

// A file held open from its check to its start: no one else can write it any
// more, its bytes are read from the open file, and the program started is
// that same open file, whatever later happens to its path.
class FichierFige {
 public:
  static Resultat<FichierFige> ouvrir(const std::filesystem::path& chemin);
  FichierFige(FichierFige&& autre) noexcept;
  FichierFige& operator=(FichierFige&&) = delete;
  ~FichierFige();

  Resultat<std::string> lire() const;
  // Starts the file as a program without arguments and does not wait for it.
  Resultat<Rien> demarrer() const;

 private:
  FichierFige(int descripteur, std::filesystem::path chemin);
  int descripteur_;
  std::filesystem::path chemin_;
};

}  // namespace talmor::host
