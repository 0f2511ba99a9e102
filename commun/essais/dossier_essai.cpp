#include "commun/essais/dossier_essai.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

namespace talmor::commun::essai {

DossierEssai::DossierEssai(const std::string& prefixe) {
  std::string modele = (std::filesystem::temp_directory_path() / (prefixe + "-XXXXXX")).string();
  if (mkdtemp(modele.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + modele);
  }
  chemin_ = modele;
}

DossierEssai::~DossierEssai() {
  // A test that failed halfway may leave files open or read-only: what can
  // go, goes, and the test's own verdict stands.
  std::error_code ignore;
  std::filesystem::remove_all(chemin_, ignore);
}

}  // namespace talmor::commun::essai
