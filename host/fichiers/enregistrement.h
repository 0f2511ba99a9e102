// The page's files saved under the user's Documents folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "commun/resultat.h"

namespace talmor::host {

// The folder that receives the saved files' folders: the profile's
// Documents, else the local application data folder itself, else the
// temporary folder.
std::filesystem::path dossier_base_enregistrement();

// Cleans both names, decodes the content, writes it whole into
// <base>/<dossierApp>/<nomFichier> (replacing an earlier file only once the
// new one is complete), opens it on request, and returns its full path.
Resultat<std::string> enregistrer_fichier_local(std::string_view dossier_app,
                                                std::string_view nom_fichier,
                                                std::string_view contenu_base64,
                                                bool ouvrir_apres);

}  // namespace talmor::host
