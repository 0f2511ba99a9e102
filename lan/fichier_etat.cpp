#include "lan/fichier_etat.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "commun/nom_fichier.h"
#include "commun/platform/ecriture.h"
#include "lan/http.h"
#include "lan/rejeu.h"

namespace talmor::lan {

namespace fs = std::filesystem;

std::optional<fs::path> chemin_etat_wifi(const std::optional<fs::path>& base,
                                         std::string_view identifiant_paquet) {
  if (!base || base->empty()) return std::nullopt;
  return *base / "TALMOR" / commun::nettoyer_nom_fichier(identifiant_paquet, "com.talmor.app") /
         "wifi_state.json";
}

Json etat_persistant(const DonneesWifi& d) {
  return {{"applied_op_uuids", d.applied_op_uuids},
          {"mutations", d.mutations},
          {"revision", d.revision},
          {"sessions", d.sessions}};
}

void enregistrer_etat_wifi(const DonneesWifi& d, const std::optional<fs::path>& base) {
  const auto chemin = chemin_etat_wifi(base, d.identifiant_paquet);
  if (!chemin) return;
  std::error_code erreur;
  fs::create_directories(chemin->parent_path(), erreur);
  // Owner-only from the first byte: sessions hold bearer tokens. Failures are
  // ignored: the state in memory stays authoritative until the next write.
  (void)commun::ecrire_fichier_remplacant(*chemin, json_compact(etat_persistant(d)),
                                          commun::DroitsFichier::proprietaire_seul);
}

void recharger_etat_wifi(DonneesWifi& d, const std::optional<fs::path>& base,
                         std::uint64_t maintenant) {
  const auto chemin = chemin_etat_wifi(base, d.identifiant_paquet);
  if (!chemin) return;
  std::ifstream entree(*chemin, std::ios::binary);
  if (!entree) return;
  const std::string texte{std::istreambuf_iterator<char>(entree), std::istreambuf_iterator<char>()};
  if (entree.bad()) return;
  const Json fichier = lire_corps_json(texte);
  if (!fichier.is_object()) return;

  if (auto it = fichier.find("sessions"); it != fichier.end() && it->is_array()) {
    d.sessions.clear();
    std::copy_if(it->begin(), it->end(), std::back_inserter(d.sessions),
                 [&](const Json& s) { return session_non_expiree(s, maintenant); });
  }
  if (auto it = fichier.find("applied_op_uuids"); it != fichier.end() && it->is_array()) {
    d.applied_op_uuids.clear();
    for (const Json& id : *it) {
      if (id.is_string()) d.applied_op_uuids.push_back(id.get<std::string>());
    }
  }
  // Writes accepted but not pulled before the program ended come back in the
  // queue and in the shared copy, so their operation ids never stand for a
  // lost write. Files written before this key existed leave the queue as is.
  if (auto it = fichier.find("mutations"); it != fichier.end() && it->is_array()) {
    d.mutations.clear();
    std::copy_if(it->begin(), it->end(), std::back_inserter(d.mutations),
                 [](const Json& m) { return m.is_object(); });
    rejouer_mutations(d.tables, d.mutations);
  }
  if (auto revision = lire_entier(fichier, "revision")) {
    d.revision = std::max(d.revision, *revision);
  }
}

}  // namespace talmor::lan
