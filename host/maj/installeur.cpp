#include "host/maj/installeur.h"

#include <openssl/evp.h>

#include <array>
#include <nlohmann/json.hpp>
#include <system_error>

#include "commun/nom_fichier.h"
#include "commun/platform/ecriture.h"
#include "commun/platform/erreur_systeme.h"
#include "commun/texte.h"
#include "host/maj/manifeste.h"
#include "host/platform/dossiers.h"

namespace talmor::host {
namespace {

constexpr std::size_t kTailleMinimale = 1024;

void supprimer_sans_erreur(const std::filesystem::path& chemin) {
  std::error_code ignore;
  std::filesystem::remove(chemin, ignore);
}

}  // namespace

std::vector<std::string> prefixes_installeur(const HotesEditeur& hotes) {
  return {"https://www." + hotes.site + "/", "https://" + hotes.site + "/"};
}

Resultat<Rien> verifier_destination_installeur(std::string_view url, const HotesEditeur& hotes) {
  if (!commence_par_un_prefixe(url, prefixes_installeur(hotes))) {
    return Erreur{"Destination de téléchargement non autorisée (NRM-33)."};
  }
  return Rien{};
}

Resultat<std::string> normaliser_empreinte_attendue(std::string_view sha256_attendu) {
  std::string empreinte = commun::minuscules_ascii(commun::rogner_blancs(sha256_attendu));
  if (empreinte.size() != 64) return Erreur{"Empreinte SHA-256 attendue invalide."};
  return empreinte;
}

std::string nom_installeur(std::string_view nom_souhaite) {
  std::string nom = commun::nettoyer_nom_fichier(nom_souhaite, "talmor-update-setup.exe");
  if (!commun::minuscules_ascii(nom).ends_with(".exe")) nom += ".exe";
  return nom;
}

std::filesystem::path dossier_mises_a_jour() {
  const auto base = dossier_donnees_locales().value_or(dossier_temporaire());
  return base / "TALMOR" / "updates";
}

std::vector<std::string> arguments_curl_installeur(const std::filesystem::path& cible,
                                                   std::string_view url) {
  std::vector<std::string> arguments{"--fail",       "--silent",       "--show-error",
                                     "--location",   "--max-time",     "180",
                                     "--user-agent", "TALMOR-App/2.1", "-o",
                                     cible.string()};
  const auto& https_seul = arguments_curl_https_seul();
  arguments.insert(arguments.end(), https_seul.begin(), https_seul.end());
  arguments.emplace_back(url);
  return arguments;
}

std::string empreinte_sha256_hex(std::string_view octets) {
  std::array<unsigned char, 32> condense{};
  unsigned int taille = 0;
  EVP_Digest(octets.data(), octets.size(), condense.data(), &taille, EVP_sha256(), nullptr);
  return commun::hexadecimal(
      std::string_view(reinterpret_cast<const char*>(condense.data()), taille));
}

bool empreintes_egales(std::string_view a, std::string_view b) {
  return !a.empty() && commun::egal_temps_constant(a, b);
}

std::string refus_installeur(std::string_view contenu, std::string_view empreinte,
                             std::string_view empreinte_attendue) {
  if (contenu.size() < kTailleMinimale || !contenu.starts_with("MZ")) {
    return "Installeur invalide supprimé automatiquement. Vos données sont intactes.";
  }
  if (!empreintes_egales(empreinte, empreinte_attendue)) {
    return "Contrôle SHA-256 refusé : fichier supprimé automatiquement. Vos données sont intactes.";
  }
  return {};
}

std::string erreur_ouverture_installeur(std::string_view texte_systeme) {
  return "Ouverture de l'installeur impossible : " + std::string(texte_systeme);
}

std::string resultat_lancement_json(std::string_view chemin, std::string_view empreinte) {
  const nlohmann::json objet = {
      {"message",
       "Installeur Windows vérifié (SHA-256 conforme) et lancé. Vos données restent intactes "
       "dans l'application."},
      {"ok", true},
      {"path", commun::remplacer_utf8_invalide(chemin)},
      {"sha256", std::string(empreinte)}};
  return objet.dump();
}

Resultat<std::string> telecharger_installeur(std::string_view url, std::string_view nom_souhaite,
                                             std::string_view empreinte_attendue,
                                             const LanceurInstalleur& lancer) {
  const auto dossier = dossier_mises_a_jour();
  std::error_code erreur;
  std::filesystem::create_directories(dossier, erreur);
  if (erreur) {
    return Erreur{"Dossier updates inaccessible : " + commun::texte_erreur_systeme(erreur.value())};
  }
  const auto cible = dossier / nom_installeur(nom_souhaite);
  supprimer_sans_erreur(cible);

  // Each call downloads into a file of its own, so two downloads never mix.
  auto telechargement = commun::creer_fichier_unique(dossier, ".telechargement-");
  if (!telechargement.ok()) {
    return Erreur{"Dossier updates inaccessible : " + telechargement.erreur()};
  }
  const auto provisoire = telechargement.valeur();
  // Past curl's own 180 seconds, a run that still hangs is ended.
  const OptionsExecution options{.capturer = false, .limite = std::chrono::seconds(200)};
  auto curl = executer_programme("curl", arguments_curl_installeur(provisoire, url), options);
  if (!curl.ok()) {
    supprimer_sans_erreur(provisoire);
    return Erreur{"Téléchargement impossible : " + curl.erreur()};
  }
  if (curl.valeur().code != 0) {
    supprimer_sans_erreur(provisoire);
    return Erreur{"Téléchargement interrompu. Appuyez sur Réessayer."};
  }

  // From here on the file is read and started through one open handle.
  auto fichier = FichierFige::ouvrir(provisoire);
  if (!fichier.ok()) return Erreur{"Lecture du fichier impossible : " + fichier.erreur()};
  auto contenu = fichier.valeur().lire();
  if (!contenu.ok()) return Erreur{"Lecture du fichier impossible : " + contenu.erreur()};
  const std::string empreinte = empreinte_sha256_hex(contenu.valeur());
  if (auto refus = refus_installeur(contenu.valeur(), empreinte, empreinte_attendue);
      !refus.empty()) {
    supprimer_sans_erreur(provisoire);
    return Erreur{refus};
  }
  // Under its wished name; where that fails it stays where it was checked.
  auto chemin = cible;
  if (std::filesystem::rename(provisoire, cible, erreur); erreur) chemin = provisoire;
  if (auto lancement = lancer(fichier.valeur()); !lancement.ok()) {
    return Erreur{erreur_ouverture_installeur(lancement.erreur())};
  }
  return resultat_lancement_json(chemin.string(), empreinte);
}

Resultat<std::string> telecharger_et_lancer_maj_exe(std::string_view url,
                                                    std::string_view nom_fichier,
                                                    std::string_view sha256_attendu,
                                                    const HotesEditeur& hotes) {
  if (auto destination = verifier_destination_installeur(url, hotes); !destination.ok()) {
    return Erreur{destination.erreur()};
  }
  auto empreinte = normaliser_empreinte_attendue(sha256_attendu);
  if (!empreinte.ok()) return Erreur{empreinte.erreur()};
  return telecharger_installeur(url, nom_fichier, empreinte.valeur());
}

}  // namespace talmor::host
