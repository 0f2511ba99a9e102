#include "lan/fichier_etat/fichier_etat.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "commun/nom_fichier.h"
#include "commun/platform/ecriture.h"
#include "lan/etat/lecture_json.h"
#include "lan/etat/sessions.h"
#include "lan/fichier_etat/synchronisation_groupee.h"
#include "lan/http/http.h"
#include "lan/platform/ajout_fichier.h"
#include "lan/rejeu/rejeu.h"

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

namespace {

fs::path chemin_journal(const fs::path& chemin_etat) {
  return fs::path(chemin_etat).replace_extension(".log");
}

// Appends the log's writes newer than `revision_fichier` to the state.
// Lines start with a line break, so the remains of a write cut short never
// join the next line.
bool rejouer_journal(DonneesWifi& d, const fs::path& chemin, std::uint64_t revision_fichier) {
  std::ifstream entree(chemin, std::ios::binary);
  bool rejoue = false;
  std::string ligne;
  while (std::getline(entree, ligne)) {
    const Json l = lire_corps_json(ligne);
    const auto revision = lire_entier(l, "revision");
    const std::string* op_uuid = lire_texte(l, "op_uuid");
    const auto mutation = l.find("mutation");
    if (!revision || *revision <= revision_fichier || !op_uuid || mutation == l.end() ||
        !mutation->is_object()) {
      continue;
    }
    d.mutations.push_back(*mutation);
    d.applied_op_uuids.push_back(*op_uuid);
    // The write route keeps this many ids after an upsert, not after a delete.
    if (texte_ou(*mutation, "type") == "upsert" &&
        d.applied_op_uuids.size() > kOperationsRetenues) {
      d.applied_op_uuids.erase(
          d.applied_op_uuids.begin(),
          d.applied_op_uuids.end() - static_cast<std::ptrdiff_t>(kOperationsRetenues));
    }
    const Json activite = l.value("activite", Json::object());
    if (const std::string* jeton = lire_texte(activite, "token")) {
      Json* session = trouver_par_texte(d.sessions, "token", *jeton);
      const auto ms = lire_entier(activite, "derniere_activite_ms");
      if (session && ms) (*session)["derniere_activite_ms"] = *ms;
    }
    d.revision = std::max(d.revision, *revision);
    rejoue = true;
  }
  return rejoue;
}

}  // namespace

void enregistrer_etat_wifi(const DonneesWifi& d, const std::optional<fs::path>& base) {
  const auto chemin = chemin_etat_wifi(base, d.identifiant_paquet);
  if (!chemin) return;
  std::error_code erreur;
  fs::create_directories(chemin->parent_path(), erreur);
  // Owner-only from the first byte: sessions hold bearer tokens. Failures are
  // ignored: the state in memory stays authoritative until the next write.
  const auto ecrit = commun::ecrire_fichier_remplacant(*chemin, json_compact(etat_persistant(d)),
                                                       commun::DroitsFichier::proprietaire_seul);
  // The file now holds every logged write. Were the log left by a failure
  // here, its lines are older than the file's revision and skipped on reload.
  if (ecrit.ok()) fs::remove(chemin_journal(*chemin), erreur);
}

std::function<void()> enregistrer_ecriture_wifi(DonneesWifi& d, std::size_t position_session,
                                                const std::optional<fs::path>& base) {
  const auto chemin = chemin_etat_wifi(base, d.identifiant_paquet);
  if (!chemin || d.mutations.empty() || d.applied_op_uuids.empty()) return {};
  std::error_code erreur;
  fs::create_directories(chemin->parent_path(), erreur);
  Json ligne = {{"mutation", d.mutations.back()},
                {"op_uuid", d.applied_op_uuids.back()},
                {"revision", d.revision}};
  if (position_session < d.sessions.size()) {
    const Json& session = d.sessions[position_session];
    ligne["activite"] = {{"derniere_activite_ms", session.value("derniere_activite_ms", Json())},
                         {"token", session.value("token", Json())}};
  }
  std::string texte = "\n";
  texte += json_compact(ligne);
  // A failed append or sync is not reported, as a failed whole write is
  // not: the write stays in memory and in the next whole file. A whole
  // write between the append and the sync removes the log, having synced
  // the write itself.
  const fs::path journal = chemin_journal(*chemin);
  if (!plateforme::ajouter_au_fichier(journal, texte)) return {};
  if (!d.synchronisation)
    d.synchronisation = std::make_shared<SynchronisationGroupee>(plateforme::synchroniser_fichier);
  return [synchronisation = d.synchronisation, ticket = d.synchronisation->noter(journal)] {
    synchronisation->attendre(ticket);
  };
}

std::function<void()> attente_ecritures_journalisees(const DonneesWifi& d) {
  const std::uint64_t ticket = d.synchronisation ? d.synchronisation->en_attente() : 0;
  if (ticket == 0) return {};
  return [synchronisation = d.synchronisation, ticket] { synchronisation->attendre(ticket); };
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
  bool a_rejouer = false;
  if (auto it = fichier.find("mutations"); it != fichier.end() && it->is_array()) {
    d.mutations.clear();
    std::copy_if(it->begin(), it->end(), std::back_inserter(d.mutations),
                 [](const Json& m) { return m.is_object(); });
    a_rejouer = true;
  }
  const auto revision = lire_entier(fichier, "revision");
  if (revision) d.revision = std::max(d.revision, *revision);
  if (rejouer_journal(d, chemin_journal(*chemin), revision.value_or(0))) a_rejouer = true;
  if (a_rejouer) {
    rejouer_mutations(d.tables, d.mutations, d.operations_lan_appliquees);
    d.tables_serialisees.tout_changer();
    d.index_fiches.tout_changer();
  }
}

}  // namespace talmor::lan
