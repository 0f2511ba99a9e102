// For tests: a throw-away HOME, XDG_DATA_HOME and TMPDIR, and a folder of
// fake programs put first on PATH. A fake records its arguments and plays
// back what the test scripted: standard output, error output, exit code,
// and a file (or a symbolic link) put at the path that follows "-o".
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commun/essais/dossier_essai.h"

namespace talmor::host {

struct ScenarioFaux {
  std::string sortie{};
  std::string erreurs{};
  int code = 0;
  std::optional<std::string> fichier{};  // written to the "-o" path
  std::optional<std::string> lien{};     // the "-o" path becomes a symbolic link to this
  std::chrono::milliseconds attente{0};  // how long it runs before it ends
};

class EnvironnementEssai {
 public:
  EnvironnementEssai();
  ~EnvironnementEssai();
  EnvironnementEssai(const EnvironnementEssai&) = delete;
  EnvironnementEssai& operator=(const EnvironnementEssai&) = delete;

  const std::filesystem::path& racine() const { return racine_.chemin(); }
  std::filesystem::path profil() const { return racine_ / "profil"; }
  std::filesystem::path donnees() const { return racine_ / "donnees"; }
  std::filesystem::path temporaire() const { return racine_ / "tmp"; }
  std::filesystem::path programmes() const { return racine_ / "programmes"; }

  // Installs (or rescripts) the fake program `nom`.
  void simuler(const std::string& nom, const ScenarioFaux& scenario = {});
  // PATH holds nothing but the fake programs: a program not faked is absent.
  void isoler_path();
  // Sets or unsets one variable until the end of the test.
  void definir(const std::string& variable, const std::optional<std::string>& valeur);

  // The arguments of the last run of `nom`, waiting for it up to `delai`;
  // nothing when it did not run.
  std::optional<std::vector<std::string>> arguments_recus(
      const std::string& nom, std::chrono::milliseconds delai = std::chrono::milliseconds(0)) const;

 private:
  // Removed after the destructor has put the variables back.
  commun::essai::DossierEssai racine_{"talmor-essai"};
  std::map<std::string, std::optional<std::string>> anciennes_valeurs_;
};

std::string lire_fichier(const std::filesystem::path& chemin);
void ecrire_fichier(const std::filesystem::path& chemin, const std::string& contenu);

}  // namespace talmor::host
