/*
 * Applies a parsed owner snapshot to the shared Wi-Fi state part by part, and takes each part only
 * when its key has the expected type. Objects and lists are swapped with the snapshot's, so the
 * old copies leave with it. Accounts and invitations are skipped while their change flags are set.
 * Collaborators' queued writes are replayed onto the incoming tables before those replace the
 * current ones.
 */
#include "lan/routes/snapshot.h"

#include <algorithm>
#include <utility>

#include "lan/etat/lecture_json.h"
#include "lan/rejeu/rejeu.h"

namespace talmor::lan {

namespace {

void remplacer_texte(std::string& champ, const Json& s, const char* cle) {
  // Only a string value replaces the field; a missing key or a number leaves it, as the test with
  // a numeric app_version shows.
  if (const std::string* texte = lire_texte(s, cle)) champ = *texte;
}

// `liste` takes the snapshot's list, which takes the old one.
void echanger_liste(std::vector<Json>& liste, Json& valeur) {
  std::swap(liste, valeur.get_ref<Json::array_t&>());
}

// A session whose account is gone or inactive in the new list is revoked.
void revoquer_sessions_orphelines(DonneesWifi& d) {
  for (Json& session : d.sessions) {
    const Json* compte = trouver_par_texte(d.comptes, "id", texte_ou(session, "compte_id"));
    if (compte == nullptr || !est_vrai(*compte, "actif")) session["revoquee"] = true;
  }
}

}  // namespace

void appliquer_snapshot_wifi(DonneesWifi& d, Json& s) {
  remplacer_texte(d.app_nom, s, "app_nom");
  remplacer_texte(d.app_version, s, "app_version");
  remplacer_texte(d.identifiant_paquet, s, "identifiant_paquet");
  if (s.is_object()) {
    if (s.contains("structure") && s["structure"].is_object()) std::swap(d.structure, s["structure"]);
    // While a change flag is set the server's own list wins until the pull.
    if (!d.comptes_maj && s.contains("comptes") && s["comptes"].is_array()) {
      echanger_liste(d.comptes, s["comptes"]);
      // Runs only when the account list was replaced; it only ever sets the flag, so no session is
      // restored.
      revoquer_sessions_orphelines(d);
    }
    if (!d.invitations_maj && s.contains("invitations") && s["invitations"].is_array()) {
      echanger_liste(d.invitations, s["invitations"]);
    }
    // Cleared first: a snapshot without the key means the owner holds none of the queued writes,
    // so every one of them is replayed.
    d.operations_lan_appliquees.clear();
    if (auto it = s.find("operations_lan_appliquees"); it != s.end() && it->is_array()) {
      for (const Json& id : *it) {
        if (id.is_string()) d.operations_lan_appliquees.push_back(id.get<std::string>());
      }
    }
    if (s.contains("tables") && s["tables"].is_object()) {
      // Writes whose op_uuid the owner lists are skipped; the replay edits the incoming tables
      // before the swap.
      rejouer_mutations(s["tables"], d.mutations, d.operations_lan_appliquees);
      std::swap(d.tables, s["tables"]);
      d.tables_serialisees.tout_changer();
      d.index_fiches.tout_changer();
    }
    if (s.contains("tombstones") && s["tombstones"].is_array())
      echanger_liste(d.tombstones, s["tombstones"]);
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
