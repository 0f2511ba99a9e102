#include "lan/routes/routes_donnees.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "lan/etat/environnement.h"
#include "lan/etat/lecture_json.h"
#include "lan/fichier_etat/fichier_etat.h"
#include "lan/http/compression.h"

namespace talmor::lan {

namespace {

// The largest integer a browser holds exactly (2^53 - 1).
constexpr std::uint64_t version_max = 9'007'199'254'740'991;

// A version number sent by a collaborator: absent (or null), or a
// non-negative integer a browser can hold. Anything else is refused rather
// than read as absent or wrapped, which would let a stale edit pass the
// conflict check.
Resultat<std::optional<std::uint64_t>> lire_version(const Json& m, const char* cle) {
  const auto it = m.find(cle);
  if (it == m.end() || it->is_null()) return std::optional<std::uint64_t>{};
  const bool entier_positif =
      it->is_number_unsigned() || (it->is_number_integer() && it->get<std::int64_t>() >= 0);
  if (!entier_positif || it->get<std::uint64_t>() > version_max) {
    return Erreur{std::string("Numéro de version invalide (") + cle +
                  ") : un entier positif ou nul d'au plus 9007199254740991 est attendu."};
  }
  return std::optional<std::uint64_t>(it->get<std::uint64_t>());
}

// The version a write says it was made on: its number and, from newer pages,
// its operation id (null: made over no record). `exigee` marks a conflict
// choice, for which that version being gone is a conflict too.
struct BaseEcriture {
  std::optional<std::uint64_t> version;
  std::optional<Json> operation;
  bool exigee = false;
};

// An operation id that is neither a text nor null is refused rather than read
// as absent, which would judge the write by its numbers alone.
Resultat<BaseEcriture> lire_base(const Json& m) {
  const auto version = lire_version(m, "base_version");
  if (!version.ok()) return Erreur{version.erreur()};
  BaseEcriture base{version.valeur(), std::nullopt, est_vrai(m, "exiger_base")};
  if (const auto it = m.find("base_op_uuid"); it != m.end()) {
    if (!it->is_string() && !it->is_null()) {
      return Erreur{
          "Version de départ invalide (base_op_uuid) : un identifiant d'opération "
          "en texte, ou null, est attendu."};
    }
    base.operation = *it;
  }
  return base;
}

bool est_table_module(const std::string& table) {
  return std::find(kTablesModules.begin(), kTablesModules.end(), table) != kTablesModules.end();
}

bool est_marqueur_de(const Json& marqueur, const std::string& table, const std::string& id) {
  const std::string* sa_table = lire_texte(marqueur, "table");
  return sa_table && *sa_table == table && a_pour_id(marqueur, id);
}

void retirer_tombstones(DonneesWifi& d, const std::string& table, const std::string& id) {
  std::erase_if(d.tombstones, [&](const Json& t) { return est_marqueur_de(t, table, id); });
}

// A stored record without a version counts as the first one.
std::uint64_t version_stockee(const Json& stockee) {
  return lire_entier(stockee, "version_enregistrement").value_or(1);
}

// The server's stamp on every record it accepts: one version above both the
// stored one and the base the collaborator edited (1 for a new record), the
// first write's time kept, never a training record.
void estampiller(Json& fiche, const Json* stockee, std::optional<std::uint64_t> base,
                 const std::string& op_uuid, const std::string& instant) {
  std::uint64_t version = 1;
  std::string cree_le = instant;
  if (stockee != nullptr) {
    version = std::max(version_stockee(*stockee), base.value_or(0)) + 1;
    if (const std::string* premier = lire_texte(*stockee, "cree_le")) cree_le = *premier;
  }
  fiche["version_enregistrement"] = version;
  fiche["op_uuid"] = op_uuid;
  fiche["cree_le"] = cree_le;
  fiche["modifie_le"] = instant;
  fiche["est_formation"] = false;
}

// The operation id of the record a write replaces or a delete removes (null: none was
// stored): the owner's page applies the write only over the version its store still holds.
Json operation_remplacee(const Json* stockee) {
  return stockee == nullptr ? Json(nullptr) : Json(texte_ou(*stockee, "op_uuid"));
}

// Whether the write was made on another version than the one stored (nullptr:
// none). An operation id decides whatever the numbers say: a number only
// raised since is the same version, and two versions may share a number. The
// write's own id stored means its version is already the one there. Without
// an id, an older page's write keeps the number rule.
bool version_depassee(const BaseEcriture& base, const Json* stockee, const std::string& op_uuid) {
  if (!base.operation) {
    return stockee != nullptr && base.version && *base.version < version_stockee(*stockee);
  }
  const Json tenue = operation_remplacee(stockee);
  if (tenue == *base.operation || tenue == op_uuid) return false;
  // Nothing stored where the write names a version: deleted since. Only a
  // conflict choice must not bring back what it never saw deleted.
  return stockee != nullptr || base.exigee;
}

// A write over a version the server no longer holds changes nothing; the
// page is shown what it met instead: the stored record, or its deletion.
ReponseHttp reponse_conflit(const DonneesWifi& d, const Json* stockee) {
  Json corps = {{"conflit", true}, {"ok", false}, {"revision", d.revision}};
  if (stockee != nullptr) {
    corps["current"] = *stockee;
    corps["erreur"] = "Conflit de version : cette fiche a été modifiée ailleurs.";
  } else {
    corps["supprimee"] = true;
    corps["erreur"] = "Conflit de version : cette fiche a été supprimée ailleurs.";
  }
  return reponse_json(409, corps);
}

// A write the owner's computer could not put on its disk: the collaborator's
// page keeps it and sends it again later.
ReponseHttp refus_disque() {
  return reponse_erreur(503,
                        "L'ordinateur du patron n'a pas pu enregistrer cette saisie (disque plein "
                        "ou défaillant) : elle reste sur cet appareil et sera renvoyée plus tard.");
}

// The answer leaves once `attente` has seen the disk hold what it tells of,
// or is replaced by the refusal.
void attendre_disque(ReponseHttp& http, AttenteDisque attente) {
  if (!attente) return;
  http.avant_envoi = [attente = std::move(attente)](ReponseHttp& reponse) {
    if (!attente()) reponse = refus_disque();
  };
}

// The accepted write becomes part of the shared copy: counted, queued for the
// owner's pull and saved. One whose append failed stays in memory, held
// back from the snapshot and the pull until a whole save holds it.
ReponseHttp conclure(ContexteRoute& c, Json appliquee, Json reponse) {
  DonneesWifi& d = c.donnees;
  d.mutations.push_back(std::move(appliquee));
  d.revision += 1;
  auto attente = enregistrer_ecriture_wifi(d, c.session->position, c.environnement.base_etat);
  if (!attente) return refus_disque();
  reponse["ok"] = true;
  reponse["revision"] = d.revision;
  ReponseHttp http = reponse_json(200, reponse);
  attendre_disque(http, std::move(*attente));
  return http;
}

ReponseHttp supprimer(ContexteRoute& c, const Json& m, const std::string& table,
                      const std::string& op_uuid, const std::string& auteur,
                      const std::string& instant) {
  DonneesWifi& d = c.donnees;
  const std::string id = texte_ou(m, "id");
  if (id.empty()) return reponse_erreur(400, "Identifiant à supprimer manquant.");
  Json op_uuid_remplace = nullptr;
  if (d.tables.contains(table) && d.tables[table].is_array()) {
    Json& liste = d.tables[table];
    if (const auto trouvee = d.index_fiches.trouver(table, liste, id))
      op_uuid_remplace = operation_remplacee(&liste[*trouvee]);
    retirer_par_id(liste, id);
    d.tables_serialisees.table_changee(table);
    d.index_fiches.table_changee(table);
  }
  Json marqueur = {{"table", table}, {"id", id}, {"deleted_at", instant}, {"deleted_by", auteur}};
  // A collaborator's delete brings no history: the marker it replaces hands
  // its own on, so this copy never narrows what the owner's store merged.
  const auto remplace = std::find_if(
      d.tombstones.rbegin(), d.tombstones.rend(),
      [&](const Json& t) { return est_marqueur_de(t, table, id) && t.contains("historique"); });
  if (remplace != d.tombstones.rend()) marqueur["historique"] = remplace->at("historique");
  retirer_tombstones(d, table, id);
  d.tombstones.push_back(std::move(marqueur));
  d.applied_op_uuids.push_back(op_uuid);
  return conclure(c,
                  {{"op_uuid", op_uuid},
                   {"op_uuid_remplace", op_uuid_remplace},
                   {"type", "delete"},
                   {"table", table},
                   {"id", id},
                   {"utilisateur", auteur}},
                  Json::object());
}

ReponseHttp ecrire(ContexteRoute& c, const Json& m, const std::string& table,
                   const std::string& op_uuid, const std::string& auteur,
                   const std::string& instant) {
  DonneesWifi& d = c.donnees;
  if (!m.contains("record") || !m["record"].is_object())
    return reponse_erreur(400, "Enregistrement manquant.");
  Json fiche = m["record"];
  const std::string id = texte_ou(fiche, "id");
  if (id.empty()) return reponse_erreur(400, "Identifiant d'enregistrement manquant.");
  const auto base_lue = lire_base(m);
  if (!base_lue.ok()) return reponse_erreur(400, base_lue.erreur());
  const BaseEcriture& base = base_lue.valeur();
  const auto tenue = d.tables.find(table);
  const bool table_tenue = tenue != d.tables.end();
  if (table_tenue && !tenue->is_array()) {
    return reponse_erreur(400, "Table partagée illisible : la fiche n'a pas pu être enregistrée.");
  }
  std::optional<std::size_t> trouvee;
  if (table_tenue) trouvee = d.index_fiches.trouver(table, *tenue, id);
  Json* stockee = trouvee ? &(*tenue)[*trouvee] : nullptr;
  if (!est_vrai(m, "force") && version_depassee(base, stockee, op_uuid))
    return reponse_conflit(d, stockee);
  // Only an accepted write makes its table: a refused one leaves none behind.
  Json& liste = table_tenue ? *tenue : (d.tables[table] = Json::array());
  const Json op_uuid_remplace = operation_remplacee(stockee);
  estampiller(fiche, stockee, base.version, op_uuid, instant);
  const std::size_t position = trouvee.value_or(liste.size());
  if (stockee != nullptr) {
    *stockee = fiche;
  } else {
    liste.push_back(fiche);
    d.index_fiches.fiche_ajoutee(table, id, position);
  }
  d.tables_serialisees.fiche_ecrite(table, position);
  retirer_tombstones(d, table, id);
  d.applied_op_uuids.push_back(op_uuid);
  if (d.applied_op_uuids.size() > kOperationsRetenues) {
    d.applied_op_uuids.erase(
        d.applied_op_uuids.begin(),
        d.applied_op_uuids.end() - static_cast<std::ptrdiff_t>(kOperationsRetenues));
  }
  return conclure(c,
                  {{"op_uuid", op_uuid},
                   {"op_uuid_remplace", op_uuid_remplace},
                   {"type", "upsert"},
                   {"table", table},
                   {"record", fiche},
                   {"utilisateur", auteur}},
                  {{"record", fiche}});
}

std::string en_hexadecimal(std::uint64_t nombre) {
  char texte[17];
  std::snprintf(texte, sizeof texte, "%016llx", static_cast<unsigned long long>(nombre));
  return texte;
}

}  // namespace

ReponseHttp route_snapshot(ContexteRoute& c) {
  DonneesWifi& d = c.donnees;
  if (!disque_retabli(d, c.environnement.base_etat)) return refus_disque();
  // Written out piece by piece, keys in ascending order: copying the whole
  // shared copy into one value first would cost several times the writing.
  // The tables, by far the largest part, are serialised once per revision
  // and sent as they are cached, without a copy.
  const std::string compte = "{\"compte\":" + json_compact(compte_public(c.session->compte));
  const std::string milieu = ",\"ok\":true,\"revision\":" + std::to_string(d.revision) +
                             ",\"structure\":" + json_compact(d.structure) + ",\"tables\":";
  const auto tables = d.tables_serialisees.texte(d.tables, d.revision);
  auto fin = std::make_shared<const std::string>(",\"tombstones\":" +
                                                 json_compact(Json(d.tombstones)) + "}");
  // The tag names the answer's bytes: the reader's page sends back the one it
  // holds and, when nothing in them changed, is told so in a few bytes.
  const std::string etiquette =
      std::to_string(d.revision) + "-" +
      en_hexadecimal(empreinte_texte(compte + milieu + *fin,
                                     d.tables_serialisees.empreinte(d.tables, d.revision)));
  const auto etiquette_tenue = parametre_requete_present(c.requete.requete, "etiquette");
  // Writes not yet on the disk are shown only once they are.
  const AttenteDisque attente = attente_ecritures_journalisees(d);
  if (etiquette_tenue == etiquette) {
    ReponseHttp inchange =
        reponse_json(200, {{"inchange", true}, {"ok", true}, {"revision", d.revision}});
    attendre_disque(inchange, attente);
    return inchange;
  }
  // Only a page that sends a tag learns the answer's: a page that sends none
  // gets the snapshot's keys alone.
  const std::string tete =
      etiquette_tenue ? compte + ",\"etiquette\":" + json_compact(Json(etiquette)) + milieu
                      : compte + milieu;
  ReponseHttp reponse = reponse_json(200, Json::object());
  attendre_disque(reponse, attente);
  const Encodage encodage = encodage_accepte(c.requete.encodages_acceptes);
  if (encodage == Encodage::aucun) {
    reponse.corps = tete;
    reponse.suite = {tables, fin};
    return reponse;
  }
  reponse.corps.clear();
  reponse.suite = {d.corps_compresses.obtenir(d.revision, tete, encodage, {tete, *tables, *fin})};
  reponse.encodage_contenu = std::string(nom_encodage(encodage));
  return reponse;
}

ReponseHttp route_mutate(ContexteRoute& c) {
  DonneesWifi& d = c.donnees;
  const Json m = lire_corps_json(c.requete.corps);
  const Json& compte = c.session->compte;
  const std::string role = texte_ou(compte, "role", "lecteur");
  const std::string type = texte_ou(m, "type");
  if (role == "lecteur")
    return reponse_erreur(403, "Rôle Lecteur : accès strictement en lecture seule.");
  if (type == "delete" && role == "operateur") {
    return reponse_erreur(
        403, "Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.");
  }
  const std::string table = texte_ou(m, "table");
  const std::string op_uuid = texte_ou(m, "op_uuid");
  if (table.empty() || op_uuid.empty()) {
    return reponse_erreur(400, "Paramètres de mutation incomplets (table/op_uuid).");
  }
  if (!est_table_module(table)) {
    return reponse_erreur(
        400, "Table non partagée : seules les fiches des cinq modules peuvent être modifiées.");
  }
  // After a disk failure nothing is accepted, nor a repeat told saved,
  // until a whole save reaches the disk again.
  if (!disque_retabli(d, c.environnement.base_etat)) return refus_disque();
  if (std::find(d.applied_op_uuids.begin(), d.applied_op_uuids.end(), op_uuid) !=
      d.applied_op_uuids.end()) {
    ReponseHttp deja =
        reponse_json(200, {{"idempotent", true}, {"ok", true}, {"revision", d.revision}});
    attendre_disque(deja, attente_ecritures_journalisees(d));
    return deja;
  }
  const std::string instant = horodatage_iso_utc(c.maintenant);
  const std::string auteur = texte_ou(compte, "identifiant", "collab");
  if (type == "delete") return supprimer(c, m, table, op_uuid, auteur, instant);
  if (type == "upsert") return ecrire(c, m, table, op_uuid, auteur, instant);
  return reponse_erreur(400, "Type de mutation inconnu.");
}

}  // namespace talmor::lan
