#include "lan/fichier_etat/fichier_etat.h"

#include <algorithm>
#include <exception>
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

const plateforme::FichiersEtat& fichiers_de(const DonneesWifi& d) {
  static const plateforme::FichiersEtat systeme;
  return d.fichiers ? *d.fichiers : systeme;
}

SynchronisationGroupee& synchronisation_de(DonneesWifi& d) {
  if (!d.synchronisation) {
    d.synchronisation =
        std::make_shared<SynchronisationGroupee>([fichiers = d.fichiers](const fs::path& chemin) {
          return fichiers ? fichiers->synchroniser(chemin)
                          : plateforme::synchroniser_fichier(chemin);
        });
  }
  return *d.synchronisation;
}

struct Rejeu {
  bool rejoue = false;
  std::size_t illisibles = 0;
};

// Appends the log's writes newer than `revision_fichier` to the state.
// Lines start with a line break, so the remains of a write cut short never
// join the next line; such remains, or any line unread, are skipped alone.
Rejeu rejouer_journal(DonneesWifi& d, const fs::path& chemin, std::uint64_t revision_fichier) {
  std::ifstream entree(chemin, std::ios::binary);
  Rejeu rejeu;
  std::string ligne;
  while (std::getline(entree, ligne)) {
    if (ligne.empty()) continue;
    const Json l = lire_corps_json(ligne);
    const auto revision = lire_entier(l, "revision");
    const std::string* op_uuid = lire_texte(l, "op_uuid");
    const auto mutation = l.find("mutation");
    if (!revision || !op_uuid || mutation == l.end() || !mutation->is_object()) {
      ++rejeu.illisibles;
      continue;
    }
    if (*revision <= revision_fichier) continue;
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
    rejeu.rejoue = true;
  }
  return rejeu;
}

}  // namespace

bool enregistrer_etat_wifi(DonneesWifi& d, const std::optional<fs::path>& base) {
  const auto chemin = chemin_etat_wifi(base, d.identifiant_paquet);
  if (!chemin) return true;
  std::error_code erreur;
  fs::create_directories(chemin->parent_path(), erreur);
  // Owner-only from the first byte: sessions hold bearer tokens.
  const auto ecrit = fichiers_de(d).remplacer(*chemin, json_compact(etat_persistant(d)),
                                              commun::DroitsFichier::proprietaire_seul);
  if (!ecrit.ok()) {
    // The log still holds what the file lacks: it stays.
    synchronisation_de(d).signaler_echec();
    return false;
  }
  // The file now holds every logged write. Were the log left by a failure
  // here, its lines are older than the file's revision and skipped on reload.
  fs::remove(chemin_journal(*chemin), erreur);
  synchronisation_de(d).tout_enregistre();
  return true;
}

std::optional<AttenteDisque> enregistrer_ecriture_wifi(DonneesWifi& d, std::size_t position_session,
                                                       const std::optional<fs::path>& base) {
  const auto chemin = chemin_etat_wifi(base, d.identifiant_paquet);
  if (!chemin || d.mutations.empty() || d.applied_op_uuids.empty()) return AttenteDisque{};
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
  // A whole write between the append and the sync removes the log, having
  // saved the write itself: the sync's own outcome then no longer counts.
  const fs::path journal = chemin_journal(*chemin);
  SynchronisationGroupee& groupe = synchronisation_de(d);
  if (!fichiers_de(d).ajouter(journal, texte)) {
    groupe.signaler_echec();
    return std::nullopt;
  }
  return [synchronisation = d.synchronisation, ticket = groupe.noter(journal)] {
    return synchronisation->attendre(ticket);
  };
}

AttenteDisque attente_ecritures_journalisees(const DonneesWifi& d) {
  const std::uint64_t ticket = d.synchronisation ? d.synchronisation->en_attente() : 0;
  if (ticket == 0) return {};
  return
      [synchronisation = d.synchronisation, ticket] { return synchronisation->attendre(ticket); };
}

bool disque_en_echec(const DonneesWifi& d) {
  return d.synchronisation && d.synchronisation->en_echec();
}

bool disque_retabli(DonneesWifi& d, const std::optional<fs::path>& base) {
  return !disque_en_echec(d) || enregistrer_etat_wifi(d, base);
}

namespace {

// The file's own content; an empty object when it is missing, unreadable or invalid.
Json lire_fichier_etat(const fs::path& chemin) {
  std::ifstream entree(chemin, std::ios::binary);
  if (!entree) return Json::object();
  std::string texte;
  try {
    texte.assign(std::istreambuf_iterator<char>(entree), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    return Json::object();  // a read error (or a folder in the file's place)
  }
  if (entree.bad()) return Json::object();
  Json fichier = lire_corps_json(texte);
  return fichier.is_object() ? fichier : Json::object();
}

}  // namespace

std::size_t recharger_etat_wifi(DonneesWifi& d, const std::optional<fs::path>& base,
                                std::uint64_t maintenant) {
  const auto chemin = chemin_etat_wifi(base, d.identifiant_paquet);
  if (!chemin) return 0;
  const Json fichier = lire_fichier_etat(*chemin);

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
  // The log's lines may have been left in the page cache by the program
  // that ended: synced first, a repeated operation id is answered from the
  // disk, or refused.
  const fs::path journal = chemin_journal(*chemin);
  std::error_code erreur;
  if (fs::exists(journal, erreur) && !fichiers_de(d).synchroniser(journal))
    synchronisation_de(d).signaler_echec();
  const Rejeu rejeu = rejouer_journal(d, journal, revision.value_or(0));
  if (a_rejouer || rejeu.rejoue) {
    rejouer_mutations(d.tables, d.mutations, d.operations_lan_appliquees);
    d.tables_serialisees.tout_changer();
    d.index_fiches.tout_changer();
  }
  return rejeu.illisibles;
}

}  // namespace talmor::lan
