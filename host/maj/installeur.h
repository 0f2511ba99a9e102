// Downloading the publisher's installer with curl, checking it and starting
// exactly the file that was checked.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "commun/resultat.h"
#include "host/liens/hotes.h"
#include "host/platform/processus.h"

namespace talmor::host {

// The publisher's site, "www." form then plain, each followed by "/".
std::vector<std::string> prefixes_installeur(const HotesEditeur& hotes);

Resultat<Rien> verifier_destination_installeur(std::string_view url,
                                               const HotesEditeur& hotes = hotes_configures());

// The expected digest trimmed and lower-cased; refused unless 64 long.
Resultat<std::string> normaliser_empreinte_attendue(std::string_view sha256_attendu);

// The cleaned wished name, with ".exe" added unless it already ends so
// (in any letter case).
std::string nom_installeur(std::string_view nom_souhaite);

std::filesystem::path dossier_mises_a_jour();

std::vector<std::string> arguments_curl_installeur(const std::filesystem::path& cible,
                                                   std::string_view url);

std::string empreinte_sha256_hex(std::string_view octets);

// Equal only for the same non-zero length; takes the same time wherever a
// difference lies.
bool empreintes_egales(std::string_view a, std::string_view b);

// The refusal of a downloaded file (too short, not "MZ", other digest), or
// an empty text when it passes.
std::string refus_installeur(std::string_view contenu, std::string_view empreinte,
                             std::string_view empreinte_attendue);

std::string erreur_ouverture_installeur(std::string_view texte_systeme);

// Compact JSON, keys in ascending order: message, ok, path, sha256.
std::string resultat_lancement_json(std::string_view chemin, std::string_view empreinte);

using LanceurInstalleur = std::function<Resultat<Rien>(const FichierFige&)>;

// The blocking part: download into a file of its own, check it, put it under
// the wished name and start it. `empreinte_attendue` is already normalised.
Resultat<std::string> telecharger_installeur(
    std::string_view url, std::string_view nom_souhaite, std::string_view empreinte_attendue,
    const LanceurInstalleur& lancer = [](const FichierFige& f) { return f.demarrer(); });

// The whole command: the two checks, then the blocking part.
Resultat<std::string> telecharger_et_lancer_maj_exe(
    std::string_view url, std::string_view nom_fichier, std::string_view sha256_attendu,
    const HotesEditeur& hotes = hotes_configures());

}  // namespace talmor::host
