// Test support: a folder of the test's own under the system's temporary
// folder, made by mkdtemp so that no two test processes (of one checkout or
// of two) ever share it, and removed with everything in it when the value
// goes away. Only the tests include this.
#pragma once

#include <filesystem>
#include <string>

namespace talmor::commun::essai {

class DossierEssai {
 public:
  // `prefixe` names the folder for whoever looks into the temporary folder.
  explicit DossierEssai(const std::string& prefixe = "talmor-essai");
  ~DossierEssai();
  DossierEssai(const DossierEssai&) = delete;
  DossierEssai& operator=(const DossierEssai&) = delete;

  const std::filesystem::path& chemin() const { return chemin_; }
  std::filesystem::path operator/(const std::filesystem::path& suite) const {
    return chemin_ / suite;
  }

 private:
  std::filesystem::path chemin_;
};

}  // namespace talmor::commun::essai
