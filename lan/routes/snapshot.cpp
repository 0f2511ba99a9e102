#include "lan/routes/snapshot.h"

#include <algorithm>

#include "lan/etat/lecture_json.h"
#include "lan/rejeu/rejeu.h"

namespace talmor::lan {

namespace {

void remplacer_texte(std::string& champ, const Json& s, const char* cle) {
  if (const std::string* texte = lire_texte(s, cle)) champ = *texte;
}

std::vector<Json> copie_liste(const Json& liste) { return liste.get<std::vector<Json>>(); }

// A session whose account is gone or inactive in the new list is revoked.
void revoquer_sessions_orphelines(DonneesWifi& d) {
  for (Json& session : d.sessions) {
    const Json* compte = trouver_par_texte(d.comptes, "id", texte_ou(session, "compte_id"));
    if (compte == nullptr || !est_vrai(*compte, "actif")) session["revoquee"] = true;
  }
}

}  // namespace

void appliquer_snapshot_wifi(DonneesWifi& d, const Json& s) {
  remplacer_texte(d.app_nom, s, "app_nom");
  remplacer_texte(d.app_version, s, "app_version");
  remplacer_texte(d.identifiant_paquet, s, "identifiant_paquet");
  if (s.is_object()) {
    if (s.contains("structure") && s["structure"].is_object()) d.structure = s["structure"];
    // While a change flag is set the server's own list wins until the pull.
    if (!d.comptes_maj && s.contains("comptes") && s["comptes"].is_array()) {
      d.comptes = copie_liste(s["comptes"]);
      revoquer_sessions_orphelines(d);
    }
    if (!d.invitations_maj && s.contains("invitations") && s["invitations"].is_array()) {
      d.invitations = copie_liste(s["invitations"]);
    }
    d.operations_lan_appliquees.clear();
    if (auto it = s.find("operations_lan_appliquees"); it != s.end() && it->is_array()) {
      for (const Json& id : *it) {
        if (id.is_string()) d.operations_lan_appliquees.push_back(id.get<std::string>());
      }
    }
    if (s.contains("tables") && s["tables"].is_object()) {
      Json tables = s["tables"];
      rejouer_mutations(tables, d.mutations, d.operations_lan_appliquees);
      d.tables = std::move(tables);
      d.tables_serialisees.tout_changer();
      d.index_fiches.tout_changer();
    }
    if (s.contains("tombstones") && s["tombstones"].is_array())
      d.tombstones = copie_liste(s["tombstones"]);
  }
  d.revision += 1;
}

Resultat<Json> lire_snapshot_wifi(const std::string& texte) {
  try {
    return Json::parse(texte);
  } catch (const Json::parse_error& e) {
    return Erreur{"Snapshot JSON invalide : " + std::string(e.what())};
  }
}

}  // namespace talmor::lan
