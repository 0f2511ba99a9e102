/*
 * Saves base64 content as a file in several steps: clean the folder and file names, decode, choose
 * the base folder, create the folder, write the file and, on request, open it. The first step that
 * fails returns an Erreur, and the later steps do not run.
 */
#include "host/fichiers/enregistrement.h"

#include <system_error>

#include "commun/nom_fichier.h"
#include "commun/platform/ecriture.h"
#include "commun/platform/erreur_systeme.h"
#include "commun/texte.h"
#include "host/fichiers/base64.h"
#include "host/platform/dossiers.h"
#include "host/platform/processus.h"

namespace talmor::host {

// Each fallback is taken only when the step before it yields no folder. The temporary folder is
// always returned as the last resort.
std::filesystem::path dossier_base_enregistrement() {
  if (auto profil = dossier_profil()) return *profil / "Documents";
  if (auto donnees = dossier_donnees_locales()) return *donnees;
  return dossier_temporaire();
}

Resultat<std::string> enregistrer_fichier_local(std::string_view dossier_app,
                                                std::string_view nom_fichier,
                                                std::string_view contenu_base64,
                                                bool ouvrir_apres) {
  const std::string dossier = commun::nettoyer_nom_fichier(dossier_app, "TALMOR");
  const std::string nom = commun::nettoyer_nom_fichier(nom_fichier, "document-talmor.pdf");
  // Decoded before any folder is touched: bad content creates nothing.
  auto contenu = decoder_base64(retirer_blancs_base64(contenu_base64));
  if (!contenu.ok()) return Erreur{contenu.erreur()};

  // The error_code overload reports a failure instead of throwing. A folder that already exists is
  // no error, but a plain file in its place is, as the tests show.
  const auto cible_dossier = dossier_base_enregistrement() / dossier;
  std::error_code erreur;
  std::filesystem::create_directories(cible_dossier, erreur);
  if (erreur) {
    return Erreur{"Création dossier impossible : " + commun::texte_erreur_systeme(erreur.value())};
  }
  const auto cible = cible_dossier / nom;
  auto ecriture = commun::ecrire_fichier_remplacant(cible, contenu.valeur());
  if (!ecriture.ok()) return Erreur{"Écriture fichier impossible : " + ecriture.erreur()};

  // The path may hold bytes that are not UTF-8, so malformed sequences are replaced in the string
  // that is returned, while the opener still gets the raw path.
  std::string chemin = commun::remplacer_utf8_invalide(cible.string());
  // The file is saved; a missing opener does not undo that.
  if (ouvrir_apres) (void)ouvrir_par_defaut(cible.string());
  return chemin;
}

}  // namespace talmor::host
