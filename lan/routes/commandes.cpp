/*
 * Serves the owner's commands on the shared state in `runtime.donnees`. Sessions and join requests
 * are filtered by the current time before they are reported. Queued writes are moved out to the
 * owner. Accepting a request goes through the account lookup, the reconnect secret, the
 * invitations and a new session, then saves. Pulling and confirming decide when writes leave the
 * queue and the state file. The `comptes_maj` and `invitations_maj` flags mark lists to send once
 * with the next pull.
 */
#include "lan/routes/commandes.h"

#include <mutex>
#include <unordered_set>

#include "commun/texte.h"
#include "lan/etat/jetons.h"
#include "lan/etat/lecture_json.h"
#include "lan/etat/sessions.h"
#include "lan/fichier_etat/fichier_etat.h"
#include "lan/http/http.h"
#include "lan/http/routage.h"
#include "lan/routes/routes_connexion.h"
#include "lan/routes/snapshot.h"

namespace talmor::lan {

namespace {

// Copies only the sessions active at `maintenant`; the others stay in `d.sessions`.
Json sessions_actives(const DonneesWifi& d, std::uint64_t maintenant) {
  Json liste = Json::array();
  for (const Json& s : d.sessions) {
    if (session_active(s, maintenant)) liste.push_back(s);
  }
  return liste;
}

// Filters without removing: a request no longer pending stays in `d.demandes`.
Json demandes_en_attente(const DonneesWifi& d, std::uint64_t maintenant) {
  Json liste = Json::array();
  for (const Json& demande : d.demandes) {
    if (demande_en_attente(demande, maintenant)) liste.push_back(demande);
  }
  return liste;
}

// Gives every invitation of `code` the status; true when one had the code.
bool marquer_invitations(DonneesWifi& d, const std::string& code, const char* statut) {
  bool trouvee = false;
  for (Json& invitation : d.invitations) {
    const std::string* texte = lire_texte(invitation, "code");
    if (texte && *texte == code) {
      invitation["statut"] = statut;
      trouvee = true;
    }
  }
  return trouvee;
}

// A missing or inactive account only marks the request refused. Nothing else is touched and
// nothing is saved, so its invitation keeps its status.
void accepter_demande(DonneesWifi& d, Json& demande, const std::string& code,
                      const EnvironnementWifi& env) {
  const std::string appareil = texte_ou(demande, "device_label", kAppareilParDefaut);
  Json* compte = trouver_par_texte(d.comptes, "id", texte_ou(demande, "collaborateur_id"));
  if (compte == nullptr || !est_vrai(*compte, "actif")) {
    demande["statut"] = "refusee";
    return;
  }
  std::string secret = texte_ou(*compte, "reconnect_secret");
  // An account keeps its first secret. A new one is made only when none is stored, and
  // `comptes_maj` then sends the accounts with the next pull.
  if (secret.empty()) {
    secret = generer_jeton(env.alea);
    (*compte)["reconnect_secret"] = secret;
    d.comptes_maj = true;
  }
  if (marquer_invitations(d, code, "consommee")) d.invitations_maj = true;
  // A fresh token each time, so deciding the same request twice opens a second session.
  const std::string jeton = generer_jeton(env.alea);
  d.sessions.push_back(nouvelle_session(*compte, jeton, appareil, env.horloge()));
  demande["statut"] = "acceptee";
  demande["token"] = jeton;
  demande["reconnect_secret"] = secret;
  enregistrer_etat_wifi(d, env.base_etat);
}

}  // namespace

// `url_base` stays empty while the server is stopped, whatever `ip` and `port` hold.
Json construire_etat_serveur_wifi(const DonneesWifi& d, bool actif, std::uint64_t maintenant) {
  return {{"actif", actif},
          {"demandes", demandes_en_attente(d, maintenant)},
          {"disque_en_echec", disque_en_echec(d)},
          {"ip", d.ip},
          {"port", d.port},
          {"revision", d.revision},
          {"sessions", sessions_actives(d, maintenant)},
          {"url_base", actif ? "http://" + d.ip + ":" + std::to_string(d.port) : std::string{}}};
}

std::string etat_serveur_wifi(const WifiRuntime& runtime, const EnvironnementWifi& env) {
  // The flag is read before the lock, so it may lag the data by one change.
  const bool actif = runtime.actif->load();
  std::lock_guard verrou(runtime.donnees->verrou);
  return json_compact(construire_etat_serveur_wifi(runtime.donnees->valeur, actif, env.horloge()));
}

std::string tirer_mutations_wifi(const WifiRuntime& runtime, const EnvironnementWifi& env,
                                 bool garder) {
  std::lock_guard verrou(runtime.donnees->verrou);
  DonneesWifi& d = runtime.donnees->valeur;
  const std::uint64_t maintenant = env.horloge();
  // With `garder` the queue is copied and stays. Without it the writes are moved into the answer.
  Json mutations = garder ? Json(d.mutations) : Json(std::move(d.mutations));
  // Clearing makes the queue empty whatever the move into Json left behind.
  if (!garder) d.mutations.clear();
  // The two `_maj` keys start as null and are filled below only when their flag is set.
  Json tirees = {{"comptes_maj", nullptr},     {"demandes", demandes_en_attente(d, maintenant)},
                 {"invitations_maj", nullptr}, {"mutations", std::move(mutations)},
                 {"revision", d.revision},     {"sessions", sessions_actives(d, maintenant)}};
  // A page that does not confirm gets the writes once: they leave the queue,
  // and must not come back after a restart. Writes the disk may lack (after
  // a failure) are handed over only once a whole save holds them.
  const bool a_enregistrer = (!garder && !tirees["mutations"].empty()) || disque_en_echec(d);
  // On a failed save nothing is handed over. A moved queue is put back in place, and a kept queue
  // was never touched.
  if (a_enregistrer && !enregistrer_etat_wifi(d, env.base_etat)) {
    if (!garder) d.mutations = std::move(tirees["mutations"].get_ref<Json::array_t&>());
    tirees["mutations"] = Json::array();
  }
  // Read after the save attempt, so the answer reports its outcome.
  tirees["disque_en_echec"] = disque_en_echec(d);
  // Each flag is cleared as its list is sent, so an unchanged list is sent only once.
  if (d.comptes_maj) {
    d.comptes_maj = false;
    tirees["comptes_maj"] = d.comptes;
  }
  if (d.invitations_maj) {
    d.invitations_maj = false;
    tirees["invitations_maj"] = d.invitations;
  }
  return json_compact(tirees);
}

std::string confirmer_mutations_wifi(const WifiRuntime& runtime, const EnvironnementWifi& env,
                                     const std::vector<std::string>& op_uuids) {
  // Duplicate ids collapse here; the set is built before taking the lock.
  const std::unordered_set<std::string> confirmees(op_uuids.begin(), op_uuids.end());
  std::lock_guard verrou(runtime.donnees->verrou);
  DonneesWifi& d = runtime.donnees->valeur;
  // Counts the queued writes removed, not the ids given. For example, confirming {"o2","o1"}
  // against o1, o2, o3 removes 2 and leaves o3. Matching is exact, case and blanks included.
  const auto retirees = std::erase_if(d.mutations, [&](const Json& m) {
    return confirmees.contains(texte_ou(m, "op_uuid"));
  });
  // Should this save fail, the file still holds them: handed over again after
  // a restart, they are recognised by the owner's store.
  if (retirees > 0) enregistrer_etat_wifi(d, env.base_etat);
  return json_compact({{"confirmees", retirees}, {"ok", true}});
}

std::string decider_demande_wifi(const WifiRuntime& runtime, const std::string& demande_id,
                                 bool accepter, const EnvironnementWifi& env) {
  const bool actif = runtime.actif->load();
  std::lock_guard verrou(runtime.donnees->verrou);
  DonneesWifi& d = runtime.donnees->valeur;
  // The id is trimmed of blanks. An unknown id changes nothing, but the state is still returned.
  if (Json* demande = trouver_par_texte(d.demandes, "id", commun::rogner_blancs(demande_id))) {
    const std::string code = texte_ou(*demande, "code");
    if (accepter) {
      accepter_demande(d, *demande, code, env);
    } else {
      (*demande)["statut"] = "refusee";
      if (marquer_invitations(d, code, "annulee")) d.invitations_maj = true;
    }
  }
  return json_compact(construire_etat_serveur_wifi(d, actif, env.horloge()));
}

void revoquer_session_wifi(const WifiRuntime& runtime, const std::string& jeton,
                           const EnvironnementWifi& env) {
  std::lock_guard verrou(runtime.donnees->verrou);
  DonneesWifi& d = runtime.donnees->valeur;
  revoquer_sessions_du_jeton(d, jeton);
  // Saved even when no session matched the token.
  enregistrer_etat_wifi(d, env.base_etat);
}

Resultat<std::string> maj_snapshot_wifi(const WifiRuntime& runtime,
                                        const std::string& snapshot_json) {
  // The text is parsed before the lock is taken, so a bad snapshot returns its error without
  // touching the state.
  auto lu = lire_snapshot_wifi(snapshot_json);
  if (!lu.ok()) return Erreur{lu.erreur()};
  Json snapshot = std::move(lu).valeur();
  std::uint64_t revision = 0;
  {
    std::lock_guard verrou(runtime.donnees->verrou);
    appliquer_snapshot_wifi(runtime.donnees->valeur, snapshot);
    revision = runtime.donnees->valeur.revision;
  }
  // `snapshot` now holds the replaced copy, freed here without the lock.
  return "{\"ok\":true,\"revision\":" + std::to_string(revision) + "}";
}

}  // namespace talmor::lan
