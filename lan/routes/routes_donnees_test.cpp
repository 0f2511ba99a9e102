/*
 * Tests for the snapshot and mutate routes, run against the shared copy held by the EtatWifiEssai
 * bench. BancDonnees posts collaborator writes under a chosen role, BancCopie reads the snapshot
 * with a tag and accepted encodings, and BancDisque plugs in a test disk whose appends, syncs and
 * whole saves can be made to fail. `partie` runs a response's before-send hook, so a wait on the
 * disk is settled before the answer is checked. The parameterised suites cover the order of the
 * refusals, the number and operation-id rules of the conflict check, and malformed versions or
 * ids. Every refusal they check must leave tables, markers, queue, revision and file as they were.
 */
#include "lan/routes/routes_donnees.h"

#include <gtest/gtest.h>

#include <functional>

#include "lan/essais/decompression.h"
#include "lan/essais/disque_essai.h"
#include "lan/essais/etat_wifi_essai.h"
#include "lan/fichier_etat/fichier_etat.h"

namespace talmor::lan {
namespace {

using essai::corps_json;
using essai::EtatWifiEssai;

// One of the five names in kTablesModules, so writes to it pass the module-table check. Cases that
// need a refusal name another table through `extra`.
const std::string kTable = "recoltes_terres_vives";

// A null role leaves "role" out of the account. route_mutate then reads it with the "lecteur"
// default and refuses every write. The "identifiant" becomes the author stored in `utilisateur`
// and `deleted_by`.
Json redacteur(const char* role) {
  Json compte = {{"id", "c1"}, {"identifiant", "awa"}, {"actif", true}, {"pin_hash_hex", "ff"}};
  if (role) compte["role"] = role;
  return compte;
}

// `extra` is merged last, so it can replace `type` or `table` as well as add base_version,
// base_op_uuid, exiger_base or force. For example, {{"table", ""}} empties the table and draws the
// incomplete-parameters refusal.
Json ecriture(const std::string& op, Json fiche, Json extra = Json::object()) {
  Json m = {{"op_uuid", op}, {"type", "upsert"}, {"table", kTable}, {"record", std::move(fiche)}};
  m.update(extra);
  return m;
}

// A delete names only the table and the id. The record itself is never sent, so the route decides
// what it replaced.
Json suppression(const std::string& op, const std::string& id) {
  return {{"op_uuid", op}, {"type", "delete"}, {"table", kTable}, {"id", id}};
}

// The default role is gestionnaire, the one role here that may both write and delete: operateur is
// refused deletes and lecteur is refused everything.
struct BancDonnees : EtatWifiEssai {
  Json compte = redacteur("gestionnaire");
  // The account is read at each call, so changing `compte` before calling muter changes the role
  // the route checks.
  ReponseHttp muter(const Json& m) { return poster(route_mutate, m, &compte); }
};

// Even a reader gets the whole copy. The expected account is whatever compte_public makes of the
// stored one, so the snapshot never carries the raw account with its extra fields.
TEST(RouteSnapshot, DonneToutAMemeUnLecteur) {
  BancDonnees banc;
  banc.compte = redacteur("lecteur");
  banc.compte["sel_hex"] = "secret";
  // "autre" is not a module table, yet it is sent as well: the snapshot serialises every table it
  // holds, not only the writable ones.
  banc.d.tables = {{kTable, {{{"id", "r1"}}}}, {"autre", Json::array()}};
  banc.d.tombstones = {{{"table", kTable}, {"id", "r0"}}};
  banc.d.structure = {{"nomOrganisme", "Ferme"}};
  banc.d.revision = 5;
  RequeteWifi requete;
  // No query string and no accepted encoding, so the answer is neither tagged nor compressed.
  auto reponse = banc.appeler(route_snapshot, requete, &banc.compte);
  EXPECT_EQ(reponse.statut, 200);
  EXPECT_EQ(corps_json(reponse), (Json{{"compte", compte_public(banc.compte)},
                                       {"ok", true},
                                       {"revision", 5},
                                       {"structure", banc.d.structure},
                                       {"tables", banc.d.tables},
                                       {"tombstones", banc.d.tombstones}}));
  // Without a tag or an accepted coding, the answer is today's, byte for byte.
  EXPECT_EQ(reponse.encodage_contenu, "");
  // The plain answer comes in three pieces: the head (account, ok, revision, structure), the
  // cached tables text, and the tombstones tail. Joined, they must equal a single serialisation
  // with every key in ascending order, including the keys inside tables and markers.
  EXPECT_EQ(reponse.corps + *reponse.suite.at(0) + *reponse.suite.at(1),
            "{\"compte\":" + compte_public(banc.compte).dump() +
                ",\"ok\":true,\"revision\":5,\"structure\":{\"nomOrganisme\":\"Ferme\"},"
                "\"tables\":{\"autre\":[],\"recoltes_terres_vives\":[{\"id\":\"r1\"}]},"
                "\"tombstones\":[{\"id\":\"r0\",\"table\":\"recoltes_terres_vives\"}]}");
}

// A collaborator's page polling with the tag it holds.
struct BancCopie : BancDonnees {
  // An operator's page at revision 7 holding one record, so the tags it gets start with "7-".
  BancCopie() {
    compte = redacteur("operateur");
    d.tables = {{kTable, {{{"id", "r1"}, {"poids", 3}}}}};
    d.revision = 7;
  }
  // `requete_brute` is the query string the route searches for "etiquette", and `encodages` is the
  // list encodage_accepte chooses from.
  ReponseHttp lire_copie(const std::string& requete_brute, const std::string& encodages = "") {
    RequeteWifi requete;
    requete.methode = "GET";
    requete.requete = requete_brute;
    requete.encodages_acceptes = encodages;
    return appeler(route_snapshot, requete, &compte);
  }
  // The tag of the whole answer for the page that holds nothing yet.
  std::string etiquette() { return corps_json(lire_copie("etiquette=")).at("etiquette"); }
};

// A parameter that is present but empty still counts as a tag, so the page gets the full copy plus
// the tag of its bytes, made of the revision, a dash and sixteen hex digits.
TEST(RouteSnapshot, EtiquetteTenueInchangeeOuCopieEntiere) {
  BancCopie banc;
  const Json entiere = corps_json(banc.lire_copie("etiquette="));
  const std::string etiquette = entiere.at("etiquette");
  EXPECT_TRUE(etiquette.starts_with("7-")) << etiquette;
  EXPECT_EQ(entiere.at("tables"), banc.d.tables);
  EXPECT_EQ(entiere.at("revision"), 7);

  // Sending back the tag it got yields only the short unchanged answer. The check joins corps with
  // the first suite piece in case the body was split.
  const ReponseHttp inchangee = banc.lire_copie("etiquette=" + etiquette);
  EXPECT_EQ(inchangee.statut, 200);
  EXPECT_EQ(inchangee.corps + (inchangee.suite.empty() ? "" : *inchangee.suite[0]),
            "{\"inchange\":true,\"ok\":true,\"revision\":7}");
  // A tag with the right revision but a different fingerprint does not match. Only the exact tag
  // saves the transfer, and the size check stands for "full copy sent".
  EXPECT_EQ(banc.lire_copie("etiquette=7-0000000000000000").corps.size() > 100, true)
      << "une autre étiquette reçoit la copie entière";
}

// The tag must move with every part of the answer: the tables and revision after a write, the
// revision alone, and the account part, which can change with no new revision. The last case keeps
// the revision but edits the tables.
TEST(RouteSnapshot, EtiquetteSuitCeQueLaCopieDit) {
  struct Cas {
    const char* nom;
    std::function<void(BancCopie&)> changer;
  };
  const std::vector<Cas> cas = {
      {"ecriture", [](BancCopie& b) { b.muter(ecriture("op1", {{"id", "r2"}})); }},
      {"revision_seule", [](BancCopie& b) { b.d.revision += 1; }},
      // What the server changes without a new revision still shows.
      {"compte", [](BancCopie& b) { b.compte["nom_complet"] = "Awa D."; }},
      {"autre_lecteur", [](BancCopie& b) { b.compte["id"] = "c2"; }},
      {"tables_remplacees_meme_revision",
       [](BancCopie& b) {
         // A direct edit bypasses table_changee and fiche_ecrite, so the serialised-tables cache
         // keyed on revision would keep its old text and fingerprint. tout_changer makes it
         // serialise again.
         b.d.tables[kTable][0]["poids"] = 4;
         b.d.tables_serialisees.tout_changer();
       }},
  };
  // Each case gets a fresh bench, so only its own change separates the new tag from the old one.
  for (const Cas& un : cas) {
    BancCopie banc;
    const std::string avant = banc.etiquette();
    un.changer(banc);
    const Json apres = corps_json(banc.lire_copie("etiquette=" + avant));
    EXPECT_FALSE(apres.contains("inchange")) << un.nom;
    // value() with an empty default also fails the case if the new answer carries no tag at all.
    EXPECT_NE(apres.value("etiquette", ""), avant) << un.nom;
  }
}

// Three hundred records make the text large enough for the ratio check: gzip and brotli must each
// shrink it below a fifth.
TEST(RouteSnapshot, CompresseeUneFoisParRevisionEtParLecteur) {
  BancCopie banc;
  for (int i = 0; i < 300; ++i) banc.d.tables[kTable].push_back({{"id", "p" + std::to_string(i)}});
  // The uncompressed answer, reassembled, is the reference every decompressed body must equal byte
  // for byte.
  const ReponseHttp claire = banc.lire_copie("");
  const std::string texte = claire.corps + *claire.suite.at(0) + *claire.suite.at(1);
  // Offered gzip and deflate, the route picks gzip; once br is offered too it picks brotli.
  for (const auto& [encodages, encodage] :
       {std::pair{"gzip, deflate", Encodage::gzip}, std::pair{"gzip, deflate, br", Encodage::brotli}}) {
    const ReponseHttp compressee = banc.lire_copie("", encodages);
    EXPECT_EQ(compressee.encodage_contenu, nom_encodage(encodage));
    // A compressed answer puts everything in one suite piece taken from corps_compresses and
    // leaves corps empty, because the compressed stream cannot be split around the cached tables.
    ASSERT_EQ(compressee.suite.size(), 1u);
    EXPECT_EQ(compressee.corps, "");
    EXPECT_EQ(essai::decompresser(*compressee.suite[0], encodage), texte) << encodages;
    // longueur_corps counts corps and suite together, so this bounds the bytes actually sent.
    EXPECT_LT(longueur_corps(compressee), texte.size() / 5);
    // The same reader again: the very bytes made the first time.
    EXPECT_EQ(banc.lire_copie("", encodages).suite[0], compressee.suite[0]);
  }
  // A page holding a tag gets it inside the compressed body too.
  const ReponseHttp etiquetee = banc.lire_copie("etiquette=", "br");
  // The tag is part of the head passed to the compressor, so a tagged page finds it only after
  // decompressing.
  EXPECT_TRUE(Json::parse(essai::decompresser(*etiquetee.suite.at(0), Encodage::brotli))
                  .contains("etiquette"));
  // The unchanged answer is a few bytes, never compressed.
  const std::string etiquette = banc.etiquette();
  // The unchanged answer returns before any encoding is chosen, so it goes out plain even when br
  // is accepted.
  const ReponseHttp inchangee = banc.lire_copie("etiquette=" + etiquette, "br");
  EXPECT_EQ(inchangee.encodage_contenu, "");
  EXPECT_LT(longueur_corps(inchangee), 60u);

  // The suite pieces are shared pointers: equal pointers mean the cached bytes were reused. A
  // write raises the revision, so the next read must build and cache a new body that contains the
  // new record.
  const auto avant = banc.lire_copie("", "br").suite[0];
  banc.muter(ecriture("op1", {{"id", "r9"}}));
  const ReponseHttp apres = banc.lire_copie("", "br");
  EXPECT_NE(apres.suite[0], avant);
  EXPECT_TRUE(essai::decompresser(*apres.suite[0], Encodage::brotli).find("\"r9\"") !=
              std::string::npos);
}

// One refused mutation: the account's role, the posted message, and the status and error text
// expected.
struct CasRefus {
  const char* nom;
  const char* role;  // nullptr: an account without a role
  Json mutation;
  int statut;
  const char* erreur;
};

class RefusMutationTest : public testing::TestWithParam<CasRefus> {};

// Each case must stop before any change: the revision stays at the bench's starting 1, nothing is
// queued or marked applied, and no file is written.
TEST_P(RefusMutationTest, OrdreDesControles) {
  const auto& cas = GetParam();
  BancDonnees banc;
  banc.compte = redacteur(cas.role);
  // The number 3 stands where a record list should be, so a write into that table meets the
  // unreadable-table refusal. The other cases use kTable, which is absent here.
  banc.d.tables = {{"parcelles_terres_vives", 3}};
  auto reponse = banc.muter(cas.mutation);
  EXPECT_EQ(reponse.statut, cas.statut);
  EXPECT_EQ(corps_json(reponse), (Json{{"erreur", cas.erreur}, {"ok", false}}));
  EXPECT_EQ(banc.d.revision, 1u);
  EXPECT_TRUE(banc.d.mutations.empty());
  EXPECT_TRUE(banc.d.applied_op_uuids.empty());
  EXPECT_FALSE(banc.fichier_ecrit());
}

const char* kLecteur = "Rôle Lecteur : accès strictement en lecture seule.";
const char* kIncomplet = "Paramètres de mutation incomplets (table/op_uuid).";
// The cases follow the route's order. The role comes first, so a reader is refused even with an
// unknown type or an empty body. Table and op id come next, then the module list, which refuses
// even a proprietaire's "comptes". The type comes after that, and the per-type fields last. A
// numeric record id reads as empty text, as the expected refusal shows.
INSTANTIATE_TEST_SUITE_P(
    Cas, RefusMutationTest,
    testing::Values(
        CasRefus{"lecteur_type_inconnu", "lecteur", {{"type", "renommer"}}, 403, kLecteur},
        CasRefus{"lecteur_corps_vide", "lecteur", Json::object(), 403, kLecteur},
        CasRefus{"sans_role_lecteur", nullptr, ecriture("op1", {{"id", "r1"}}), 403, kLecteur},
        CasRefus{"operateur_supprime", "operateur", suppression("op1", "r1"), 403,
                 "Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire."},
        CasRefus{"corps_vide", "operateur", Json::object(), 400, kIncomplet},
        CasRefus{"op_vide", "gestionnaire", ecriture("", {{"id", "r1"}}), 400, kIncomplet},
        CasRefus{"table_vide", "gestionnaire", ecriture("op1", {{"id", "r1"}}, {{"table", ""}}),
                 400, kIncomplet},
        CasRefus{"table_des_comptes", "proprietaire",
                 ecriture("op1", {{"id", "r1"}}, {{"table", "comptes"}}), 400,
                 "Table non partagée : seules les fiches des cinq modules peuvent être modifiées."},
        CasRefus{"type_inconnu", "gestionnaire",
                 ecriture("op1", {{"id", "r1"}}, {{"type", "merge"}}), 400,
                 "Type de mutation inconnu."},
        CasRefus{"suppression_sans_id", "gestionnaire", suppression("op1", ""), 400,
                 "Identifiant à supprimer manquant."},
        CasRefus{"fiche_absente", "operateur", ecriture("op1", nullptr), 400,
                 "Enregistrement manquant."},
        CasRefus{"fiche_non_objet", "operateur", ecriture("op1", {1, 2}), 400,
                 "Enregistrement manquant."},
        CasRefus{"fiche_sans_id", "operateur", ecriture("op1", {{"id", 4}}), 400,
                 "Identifiant d'enregistrement manquant."},
        CasRefus{"table_non_liste", "operateur",
                 ecriture("op1", {{"id", "r1"}}, {{"table", "parcelles_terres_vives"}}), 400,
                 "Table partagée illisible : la fiche n'a pas pu être enregistrée."}),
    [](const auto& info) { return std::string(info.param.nom); });

// The server's stamp overrides what the page sent for est_formation, op_uuid and cree_le, and
// keeps fields it does not know, such as est_exemple. With nothing stored, base_version 5 is
// ignored and the version is 1.
TEST(RouteMutate, EcritureAppliqueeEnregistreeEtMiseEnFile) {
  BancDonnees banc;
  banc.compte = redacteur("operateur");
  auto reponse = banc.muter(ecriture("op1",
                                     {{"id", "r1"},
                                      {"poids", 12},
                                      {"est_formation", true},
                                      {"est_exemple", true},
                                      {"op_uuid", "autre"},
                                      {"cree_le", "1999-01-01T00:00:00.000Z"}},
                                     {{"base_version", 5}}));
  ASSERT_EQ(reponse.statut, 200) << reponse.corps;
  // Both timestamps come from the bench's clock, formatted by horodatage_iso_utc.
  const Json attendu = {{"id", "r1"},
                        {"poids", 12},
                        {"est_formation", false},
                        {"est_exemple", true},
                        {"op_uuid", "op1"},
                        {"version_enregistrement", 1},
                        {"cree_le", "2023-11-14T22:13:20.000Z"},
                        {"modifie_le", "2023-11-14T22:13:20.000Z"}};
  EXPECT_EQ(corps_json(reponse), (Json{{"ok", true}, {"record", attendu}, {"revision", 2}}));
  EXPECT_EQ(banc.d.tables[kTable], Json::array({attendu}));
  // The queued entry carries a null op_uuid_remplace because no record was stored under that id.
  EXPECT_EQ(banc.d.mutations, (std::vector<Json>{{{"op_uuid", "op1"},
                                                  {"op_uuid_remplace", nullptr},
                                                  {"type", "upsert"},
                                                  {"table", kTable},
                                                  {"record", attendu},
                                                  {"utilisateur", "awa"}}}));
  EXPECT_EQ(banc.d.applied_op_uuids, std::vector<std::string>{"op1"});
  EXPECT_TRUE(banc.fichier_ecrit());

  // An edit keeps the first creation stamp.
  banc.maintenant += 1000;
  // One clock step of 1000 moves modifie_le by one second. The version is max(1 stored, 1 base) +
  // 1 = 2, the stored cree_le wins over the sent "x", and the queue names op1 as the operation
  // replaced.
  auto edition = corps_json(
      banc.muter(ecriture("op2", {{"id", "r1"}, {"cree_le", "x"}}, {{"base_version", 1}})));
  EXPECT_EQ(edition["record"]["cree_le"], "2023-11-14T22:13:20.000Z");
  EXPECT_EQ(edition["record"]["modifie_le"], "2023-11-14T22:13:21.000Z");
  EXPECT_EQ(banc.d.mutations.back()["op_uuid_remplace"], "op1");
  EXPECT_EQ(edition["record"]["version_enregistrement"], 2);
}

// The stored record that a write or delete meets, and the op_uuid_remplace expected in the queued
// entry.
struct CasRemplace {
  const char* nom;
  Json stockee;  // null: no record under that id
  Json remplace;
};

class RemplaceTest : public testing::TestWithParam<CasRemplace> {};

// The queued write names the record it replaced, for the owner's page; the
// collaborator's answer does not change.
TEST_P(RemplaceTest, LEcritureEnFileNommeLaFicheRemplacee) {
  const auto& cas = GetParam();
  BancDonnees banc;
  banc.d.tables = {{kTable, Json::array()}};
  if (!cas.stockee.is_null()) banc.d.tables[kTable].push_back(cas.stockee);
  // base_version 3 equals the stored version in every stored case, and no operation id is given,
  // so the number rule accepts the write.
  auto reponse = banc.muter(ecriture("op1", {{"id", "r1"}}, {{"base_version", 3}}));
  ASSERT_EQ(reponse.statut, 200) << reponse.corps;
  EXPECT_EQ(banc.d.mutations.back()["op_uuid_remplace"], cas.remplace);
  const Json corps = corps_json(reponse);
  EXPECT_EQ(corps.size(), 3u) << corps;
  EXPECT_FALSE(corps["record"].contains("op_uuid_remplace"));
}

// A delete names the record it removed the same way, so that the owner's page
// deletes only the version the collaborator saw; the answer does not change.
TEST_P(RemplaceTest, LaSuppressionEnFileNommeLaFicheSupprimee) {
  // Whatever was stored, the delete leaves the table empty and answers only ok and the new
  // revision.
  const auto& cas = GetParam();
  BancDonnees banc;
  banc.d.tables = {{kTable, Json::array()}};
  if (!cas.stockee.is_null()) banc.d.tables[kTable].push_back(cas.stockee);
  auto reponse = banc.muter(suppression("op1", "r1"));
  ASSERT_EQ(reponse.statut, 200) << reponse.corps;
  EXPECT_EQ(banc.d.mutations.back()["op_uuid_remplace"], cas.remplace);
  EXPECT_EQ(corps_json(reponse), (Json{{"ok", true}, {"revision", 2}}));
  EXPECT_EQ(banc.d.tables[kTable], Json::array());
}

// operation_remplacee gives null when nothing is stored. Otherwise it reads the stored op_uuid as
// text, which gives "" when the id is absent or is the number 7.
INSTANTIATE_TEST_SUITE_P(
    Cas, RemplaceTest,
    testing::Values(
        CasRemplace{"aucune_fiche", nullptr, nullptr},
        CasRemplace{"fiche_du_patron",
                    {{"id", "r1"}, {"op_uuid", "op-patron"}, {"version_enregistrement", 3}},
                    "op-patron"},
        CasRemplace{"fiche_sans_operation", {{"id", "r1"}, {"version_enregistrement", 3}}, ""},
        CasRemplace{"operation_non_texte",
                    {{"id", "r1"}, {"op_uuid", 7}, {"version_enregistrement", 3}},
                    ""}),
    [](const auto& info) { return std::string(info.param.nom); });

// op1 is already in applied_op_uuids, so the repeat is answered as done before its type, table or
// record are looked at. A different table and id change nothing, and the revision stays 2.
TEST(RouteMutate, OperationRepeteeIdempotente) {
  BancDonnees banc;
  banc.muter(ecriture("op1", {{"id", "r1"}}));
  const DonneesWifi avant = banc.d;
  auto reponse =
      banc.muter(ecriture("op1", {{"id", "r2"}}, {{"table", "ventes_tresorerie_terres_vives"}}));
  EXPECT_EQ(reponse.statut, 200);
  EXPECT_EQ(corps_json(reponse), (Json{{"idempotent", true}, {"ok", true}, {"revision", 2}}));
  EXPECT_EQ(banc.d.tables, avant.tables);
  EXPECT_EQ(banc.d.mutations, avant.mutations);
  EXPECT_EQ(banc.d.revision, 2u);
}

// The repeat goes through attente_ecritures_journalisees, so while op1's sync is still pending it
// waits too.
TEST(RouteMutate, RepetitionRepondueApresLaSynchronisationDeLEcriture) {
  // Told "already applied", a collaborator drops the write from its queue:
  // that must not happen before the write is on the disk.
  BancDonnees banc;
  auto premiere = banc.muter(ecriture("op1", {{"id", "r1"}}));
  ASSERT_TRUE(premiere.avant_envoi);
  auto repetee = banc.muter(ecriture("op1", {{"id", "r1"}}));
  EXPECT_EQ(corps_json(repetee)["idempotent"], true);
  EXPECT_TRUE(repetee.avant_envoi) << "la répétition part avant que l'écriture soit sur le disque";
  // Running the first write's hook completes its sync, so a later repeat has nothing to wait on
  // and gets no hook.
  premiere.avant_envoi(premiere);
  EXPECT_FALSE(banc.muter(ecriture("op1", {{"id", "r1"}})).avant_envoi)
      << "écriture déjà synchronisée : rien à attendre";
}

// The stored record's version, the write's base and force, and the version expected after
// acceptance, where 0 means a conflict.
struct CasVersion {
  const char* nom;
  Json version_stockee;           // null: the stored record has none
  Json extra;                     // base_version / force of the write
  std::int64_t version_attendue;  // 0: conflict
};

class RegleVersionTest : public testing::TestWithParam<CasVersion> {};

// A conflict returns the stored record as `current` and the unchanged revision, and leaves the
// stored record and the applied list untouched.
TEST_P(RegleVersionTest, Version) {
  const auto& cas = GetParam();
  BancDonnees banc;
  Json stockee = {{"id", "r1"}, {"nom", "avant"}};
  if (!cas.version_stockee.is_null()) stockee["version_enregistrement"] = cas.version_stockee;
  banc.d.tables = {{kTable, {stockee}}};
  auto reponse = banc.muter(ecriture("op1", {{"id", "r1"}, {"nom", "après"}}, cas.extra));
  if (cas.version_attendue == 0) {
    EXPECT_EQ(reponse.statut, 409);
    EXPECT_EQ(corps_json(reponse),
              (Json{{"conflit", true},
                    {"current", stockee},
                    {"erreur", "Conflit de version : cette fiche a été modifiée ailleurs."},
                    {"ok", false},
                    {"revision", 1}}));
    EXPECT_EQ(banc.d.tables[kTable][0], stockee);
    EXPECT_TRUE(banc.d.applied_op_uuids.empty());
  } else {
    ASSERT_EQ(reponse.statut, 200) << reponse.corps;
    EXPECT_EQ(corps_json(reponse)["record"]["version_enregistrement"], cas.version_attendue);
  }
}

// Traced through version_depassee and estampiller. A base of 3 on a stored 3 gives max(3, 3) + 1 =
// 4, and a base of 7 gives 8. A base of 2 is stale unless forced, and then gives max(3, 2) + 1 =
// 4. Force as the text "true" does not count. A missing or null base never conflicts and gives 4.
// The largest base gives 2^53. A stored record with no version, or with a text version, counts as
// 1, so a base of 0 conflicts and a base of 1 gives 2.
INSTANTIATE_TEST_SUITE_P(
    Cas, RegleVersionTest,
    testing::Values(CasVersion{"egale", 3, {{"base_version", 3}}, 4},
                    CasVersion{"plus_grande", 3, {{"base_version", 7}}, 8},
                    CasVersion{"perimee", 3, {{"base_version", 2}}, 0},
                    CasVersion{"perimee_forcee", 3, {{"base_version", 2}, {"force", true}}, 4},
                    CasVersion{"force_non_booleen", 3, {{"base_version", 2}, {"force", "true"}}, 0},
                    CasVersion{"sans_base", 3, Json::object(), 4},
                    CasVersion{"base_nulle_comme_absente", 3, {{"base_version", nullptr}}, 4},
                    CasVersion{
                        "base_maximale", 3, {{"base_version", 9007199254740991}}, 9007199254740992},
                    CasVersion{"stockee_sans_version_base_0", nullptr, {{"base_version", 0}}, 0},
                    CasVersion{"stockee_sans_version_base_1", nullptr, {{"base_version", 1}}, 2},
                    CasVersion{"stockee_version_texte", "9", {{"base_version", 1}}, 2}),
    [](const auto& info) { return std::string(info.param.nom); });

// A version that is not a non-negative integer a browser can hold is
// refused before anything changes: 2^64 - 1 used to wrap the stored version
// to 0 and let stale edits through.
class VersionInvalideTest : public testing::TestWithParam<Json> {};

// lire_base runs before the conflict check and before any table is touched, so force cannot get a
// bad version past it.
TEST_P(VersionInvalideTest, RefuseeSansRienChanger) {
  BancDonnees banc;
  const Json stockee = {{"id", "r1"}, {"version_enregistrement", 3}};
  banc.d.tables = {{kTable, {stockee}}};
  auto reponse =
      banc.muter(ecriture("op1", {{"id", "r1"}}, {{"base_version", GetParam()}, {"force", true}}));
  EXPECT_EQ(reponse.statut, 400);
  EXPECT_EQ(corps_json(reponse),
            (Json{{"erreur",
                   "Numéro de version invalide (base_version) : un entier positif ou nul "
                   "d'au plus 9007199254740991 est attendu."},
                  {"ok", false}}));
  EXPECT_EQ(banc.d.tables[kTable][0], stockee);
  EXPECT_TRUE(banc.d.mutations.empty());
  EXPECT_TRUE(banc.d.applied_op_uuids.empty());
  EXPECT_EQ(banc.d.revision, 1u);
  EXPECT_FALSE(banc.fichier_ecrit());
}

// Refused values: 2^64 - 1 and 2^53, both above the limit; -1, which is negative; 2.0 and 2.5,
// which are floats even when whole; and a text, a boolean, an array and an object.
INSTANTIATE_TEST_SUITE_P(Cas, VersionInvalideTest,
                         testing::Values(Json(18446744073709551615ull), Json(9007199254740992ull),
                                         Json(-1), Json(2.0), Json(2.5), Json("3"), Json(true),
                                         Json::array({3}), Json::object()));

// A refused write leaves the shared copy as it was: nothing stored, queued,
// counted or saved.
void rien_change(const BancDonnees& banc, const DonneesWifi& avant) {
  // Compares everything a write could touch, plus the file, against a copy taken before the call.
  EXPECT_EQ(banc.d.tables, avant.tables);
  EXPECT_EQ(banc.d.tombstones, avant.tombstones);
  EXPECT_EQ(banc.d.mutations, avant.mutations);
  EXPECT_EQ(banc.d.applied_op_uuids, avant.applied_op_uuids);
  EXPECT_EQ(banc.d.revision, avant.revision);
  EXPECT_FALSE(banc.fichier_ecrit());
}

// The three outcomes: accepted, conflict over a stored record, or conflict over one deleted since.
enum class Issue { acceptee, modifiee_ailleurs, supprimee_ailleurs };

// A null `stockee` makes the bench hold a deletion marker for r1 instead of a record.
struct CasOperation {
  const char* nom;
  Json stockee;  // null: the record is gone, its marker left
  Json extra;    // what the write says of its base, and force
  Issue issue;
  std::int64_t version_attendue = 0;  // for an accepted write
};

// The owner's record at version 3, written by operation "op-patron", which the cases name or
// contradict.
const Json kFichePatron = {
    {"id", "r1"}, {"nom", "avant"}, {"op_uuid", "op-patron"}, {"version_enregistrement", 3}};

Json fiche_patron(Json changes) {
  Json fiche = kFichePatron;
  fiche.update(changes);
  return fiche;
}

class RegleOperationTest : public testing::TestWithParam<CasOperation> {};

// r2 keeps the table present in every case, so only r1's record or marker differs between them.
TEST_P(RegleOperationTest, LaVersionDeDepartSeReconnaitASonOperation) {
  const auto& cas = GetParam();
  BancDonnees banc;
  banc.d.tables = {{kTable, {{{"id", "r2"}}}}};
  if (cas.stockee.is_null()) {
    banc.d.tombstones = {{{"table", kTable}, {"id", "r1"}, {"deleted_at", "hier"}}};
  } else {
    banc.d.tables[kTable].push_back(cas.stockee);
  }
  const DonneesWifi avant = banc.d;
  auto reponse = banc.muter(ecriture("op1", {{"id", "r1"}, {"nom", "après"}}, cas.extra));
  switch (cas.issue) {
    case Issue::acceptee: {
      ASSERT_EQ(reponse.statut, 200) << reponse.corps;
      const Json stockee = banc.d.tables[kTable].back();
      EXPECT_EQ(stockee["nom"], "après");
      EXPECT_EQ(stockee["op_uuid"], "op1");
      EXPECT_EQ(stockee["version_enregistrement"], cas.version_attendue);
      EXPECT_EQ(corps_json(reponse)["record"], stockee);
      EXPECT_EQ(banc.d.tables[kTable].size(), 2u);
      // Every accepted write removes the markers for its id, including one left by an earlier
      // deletion.
      EXPECT_TRUE(banc.d.tombstones.empty()) << "la fiche revenue garde son marqueur";
      EXPECT_EQ(banc.d.mutations.size(), 1u);
      EXPECT_EQ(banc.d.revision, 2u);
      break;
    }
    case Issue::modifiee_ailleurs:
      EXPECT_EQ(reponse.statut, 409);
      EXPECT_EQ(corps_json(reponse),
                (Json{{"conflit", true},
                      {"current", cas.stockee},
                      {"erreur", "Conflit de version : cette fiche a été modifiée ailleurs."},
                      {"ok", false},
                      {"revision", 1}}));
      rien_change(banc, avant);
      break;
    case Issue::supprimee_ailleurs:
      EXPECT_EQ(reponse.statut, 409);
      EXPECT_EQ(corps_json(reponse),
                (Json{{"conflit", true},
                      {"erreur", "Conflit de version : cette fiche a été supprimée ailleurs."},
                      {"ok", false},
                      {"revision", 1},
                      {"supprimee", true}}));
      rien_change(banc, avant);
      break;
  }
}

// With an id, the stored op_uuid decides. Matching "op-patron" is accepted at max(3, base) + 1,
// giving 4, 4 and 6. A different id, a stored null id, or a null base over a stored record
// conflicts. The write's own op1 stored is accepted. Over a deletion, tenue is null: a text base
// conflicts only when exiger_base is the boolean true, and a null base matches it. Without an id,
// only the numbers decide, and exiger_base is ignored.
INSTANTIATE_TEST_SUITE_P(
    Cas, RegleOperationTest,
    testing::Values(
        // The version it was made on, whatever its number says now.
        CasOperation{"meme_operation_base_plus_basse",
                     kFichePatron,
                     {{"base_version", 1}, {"base_op_uuid", "op-patron"}},
                     Issue::acceptee,
                     4},
        CasOperation{"meme_operation_base_egale",
                     kFichePatron,
                     {{"base_version", 3}, {"base_op_uuid", "op-patron"}},
                     Issue::acceptee,
                     4},
        CasOperation{"meme_operation_base_plus_haute",
                     kFichePatron,
                     {{"base_version", 5}, {"base_op_uuid", "op-patron"}},
                     Issue::acceptee,
                     6},
        // Another version, even when the numbers would let the write through.
        CasOperation{"autre_operation_base_egale",
                     kFichePatron,
                     {{"base_version", 3}, {"base_op_uuid", "op-telephone"}},
                     Issue::modifiee_ailleurs},
        CasOperation{"autre_operation_base_plus_haute",
                     kFichePatron,
                     {{"base_version", 7}, {"base_op_uuid", "op-telephone"}},
                     Issue::modifiee_ailleurs},
        CasOperation{"fiche_stockee_sans_operation",
                     fiche_patron({{"op_uuid", nullptr}}),
                     {{"base_version", 3}, {"base_op_uuid", "op-patron"}},
                     Issue::modifiee_ailleurs},
        CasOperation{"faite_sans_fiche_fiche_stockee",
                     kFichePatron,
                     {{"base_op_uuid", nullptr}, {"exiger_base", true}},
                     Issue::modifiee_ailleurs},
        CasOperation{"sa_propre_operation_stockee",
                     fiche_patron({{"op_uuid", "op1"}}),
                     {{"base_version", 2}, {"base_op_uuid", "op-telephone"}},
                     Issue::acceptee,
                     4},
        CasOperation{"forcee",
                     kFichePatron,
                     {{"base_version", 2}, {"base_op_uuid", "op-telephone"}, {"force", true}},
                     Issue::acceptee,
                     4},
        // The record deleted since: only a choice that requires its version meets it.
        CasOperation{"supprimee_base_texte_exigee",
                     nullptr,
                     {{"base_version", 3}, {"base_op_uuid", "op-patron"}, {"exiger_base", true}},
                     Issue::supprimee_ailleurs},
        CasOperation{"supprimee_base_texte_non_exigee",
                     nullptr,
                     {{"base_version", 3}, {"base_op_uuid", "op-patron"}},
                     Issue::acceptee,
                     1},
        CasOperation{"supprimee_exigence_non_booleenne",
                     nullptr,
                     {{"base_version", 3}, {"base_op_uuid", "op-patron"}, {"exiger_base", "true"}},
                     Issue::acceptee,
                     1},
        CasOperation{"supprimee_base_nulle_exigee",
                     nullptr,
                     {{"base_version", 3}, {"base_op_uuid", nullptr}, {"exiger_base", true}},
                     Issue::acceptee,
                     1},
        CasOperation{"supprimee_base_nulle_non_exigee",
                     nullptr,
                     {{"base_op_uuid", nullptr}},
                     Issue::acceptee,
                     1},
        CasOperation{"supprimee_exigee_forcee",
                     nullptr,
                     {{"base_op_uuid", "op-patron"}, {"exiger_base", true}, {"force", true}},
                     Issue::acceptee,
                     1},
        // An older page names no operation: the numbers decide, both ways.
        CasOperation{"sans_operation_base_perimee",
                     kFichePatron,
                     {{"base_version", 2}},
                     Issue::modifiee_ailleurs},
        CasOperation{
            "sans_operation_base_egale", kFichePatron, {{"base_version", 3}}, Issue::acceptee, 4},
        CasOperation{"sans_operation_supprimee_exigee",
                     nullptr,
                     {{"base_version", 3}, {"exiger_base", true}},
                     Issue::acceptee,
                     1}),
    [](const auto& info) { return std::string(info.param.nom); });

// Nothing stored under that table at all: the refusal does not make it.
TEST(RouteMutate, SupprimeeAilleursSansTableNeLaCreePas) {
  // No table at all: the refused write must not leave an empty one, because the list is made only
  // after the conflict check passes.
  BancDonnees banc;
  const DonneesWifi avant = banc.d;
  auto reponse = banc.muter(
      ecriture("op1", {{"id", "r1"}}, {{"base_op_uuid", "op-patron"}, {"exiger_base", true}}));
  EXPECT_EQ(reponse.statut, 409);
  EXPECT_EQ(corps_json(reponse)["supprimee"], true);
  rien_change(banc, avant);
  EXPECT_FALSE(banc.d.tables.contains(kTable));
}

// An operation id of another kind is refused before anything changes, even
// forced: read as absent, it would let the numbers decide.
class OperationInvalideTest : public testing::TestWithParam<Json> {};

TEST_P(OperationInvalideTest, RefuseeSansRienChanger) {
  BancDonnees banc;
  banc.d.tables = {{kTable, {kFichePatron}}};
  const DonneesWifi avant = banc.d;
  auto reponse = banc.muter(ecriture(
      "op1", {{"id", "r1"}}, {{"base_version", 3}, {"base_op_uuid", GetParam()}, {"force", true}}));
  EXPECT_EQ(reponse.statut, 400);
  EXPECT_EQ(corps_json(reponse),
            (Json{{"erreur",
                   "Version de départ invalide (base_op_uuid) : un identifiant d'opération en "
                   "texte, ou null, est attendu."},
                  {"ok", false}}));
  rien_change(banc, avant);
}

INSTANTIATE_TEST_SUITE_P(Cas, OperationInvalideTest,
                         testing::Values(Json(7), Json(2.5), Json(false),
                                         Json::array({"op-patron"}),
                                         Json{{"op_uuid", "op-patron"}}));

// A raw body read by lire_corps_json, where 2^64 - 1 parses as an unsigned number and is still
// refused before any table is made.
TEST(RouteMutate, VersionInvalideVenueDuReseau) {
  BancDonnees banc;
  const std::string corps = R"({"op_uuid":"op1","type":"upsert","table":")" + kTable +
                            R"(","record":{"id":"r1"},"base_version":18446744073709551615})";
  RequeteWifi requete;
  requete.corps = corps;
  EXPECT_EQ(banc.appeler(route_mutate, requete, &banc.compte).statut, 400);
  EXPECT_FALSE(banc.d.tables.contains(kTable));
}

// r1 is stored twice, and the delete removes both copies. The old marker gives way to one stamped
// with this delete's time and author. The first r1 has no op_uuid, so the queued entry names "".
TEST(RouteMutate, SuppressionPuisReecriture) {
  BancDonnees banc;
  banc.d.tables = {{kTable, {{{"id", "r1"}}, {{"id", "r2"}}, {{"id", "r1"}}}}};
  banc.d.tombstones = {{{"table", kTable}, {"id", "r1"}, {"deleted_at", "vieux"}}};
  auto reponse = banc.muter(suppression("op1", "r1"));
  ASSERT_EQ(reponse.statut, 200) << reponse.corps;
  EXPECT_EQ(corps_json(reponse), (Json{{"ok", true}, {"revision", 2}}));
  EXPECT_EQ(banc.d.tables[kTable], Json::array({{{"id", "r2"}}}));
  EXPECT_EQ(banc.d.tombstones, (std::vector<Json>{{{"table", kTable},
                                                   {"id", "r1"},
                                                   {"deleted_at", "2023-11-14T22:13:20.000Z"},
                                                   {"deleted_by", "awa"}}}));
  EXPECT_EQ(banc.d.mutations.back(), (Json{{"op_uuid", "op1"},
                                           {"op_uuid_remplace", ""},
                                           {"type", "delete"},
                                           {"table", kTable},
                                           {"id", "r1"},
                                           {"utilisateur", "awa"}}));
  EXPECT_TRUE(banc.fichier_ecrit());

  // Writing r1 again removes the marker just left and raises the revision to 3.
  banc.muter(ecriture("op2", {{"id", "r1"}}));
  EXPECT_TRUE(banc.d.tombstones.empty());
  EXPECT_EQ(banc.d.revision, 3u);
}

// The owner's store merges what the markers of one record covered; a
// phone's delete of a record already gone brings no history of its own, so
// the marker it leaves keeps the one it replaces.
TEST(RouteMutate, LaSuppressionGardeLHistoireDuMarqueurRemplace) {
  struct Cas {
    const char* nom;
    std::vector<Json> marqueurs;
    Json historique;             // null: the new marker has none
    std::vector<Json> restants;  // the other records' markers, left in place
  };
  const Json autre_table = {
      {"table", "parcelles_terres_vives"}, {"id", "r1"}, {"historique", "ee"}};
  for (const Cas& cas : std::vector<Cas>{
           {"marqueur_avec_histoire",
            {{{"table", kTable}, {"id", "r1"}, {"deleted_at", "hier"}, {"historique", "1a2b3c4d"}}},
            "1a2b3c4d",
            {}},
           {"marqueur_sans_histoire",
            {{{"table", kTable}, {"id", "r1"}, {"deleted_at", "hier"}}},
            nullptr,
            {}},
           {"histoire_d_une_autre_table", {autre_table}, nullptr, {autre_table}},
           {"aucun_marqueur", {}, nullptr, {}}}) {
    BancDonnees banc;
    banc.d.tables = {{kTable, Json::array()}};
    banc.d.tombstones = cas.marqueurs;
    ASSERT_EQ(banc.muter(suppression("op1", "r1")).statut, 200) << cas.nom;
    Json nouveau = {{"table", kTable},
                    {"id", "r1"},
                    {"deleted_at", "2023-11-14T22:13:20.000Z"},
                    {"deleted_by", "awa"}};
    if (!cas.historique.is_null()) nouveau["historique"] = cas.historique;
    std::vector<Json> attendus = cas.restants;
    attendus.push_back(nouveau);
    EXPECT_EQ(banc.d.tombstones, attendus) << cas.nom;
  }
}

// Without an "identifiant" on the account, the author is "collab". A delete on an absent table
// makes no table but still leaves a marker, and queues a null replaced operation.
TEST(RouteMutate, TableAbsente) {
  BancDonnees banc;
  banc.compte.erase("identifiant");
  EXPECT_EQ(banc.muter(suppression("op1", "r1")).statut, 200);
  EXPECT_FALSE(banc.d.tables.contains(kTable));
  EXPECT_EQ(banc.d.tombstones.at(0)["deleted_by"], "collab");
  EXPECT_EQ(banc.d.mutations.back()["op_uuid_remplace"], nullptr);
  // The write after it creates the table with its one record.
  EXPECT_EQ(banc.muter(ecriture("op2", {{"id", "r1"}})).statut, 200);
  EXPECT_EQ(banc.d.tables[kTable].size(), 1u);
  EXPECT_EQ(banc.d.mutations.back()["utilisateur"], "collab");
}

// Only writes trim applied_op_uuids to kOperationsRetenues, which the expected sizes show to be
// 1000. 1000 plus op-a is trimmed to 1000, dropping ancienne-0. Three deletes bring it to 1003.
// op-b makes 1004, trimmed to 1000, which drops ancienne-1 to ancienne-4.
TEST(RouteMutate, GardeLesMilleDernieresOperationsApresUneEcriture) {
  BancDonnees banc;
  for (int i = 0; i < 1000; ++i) banc.d.applied_op_uuids.push_back("ancienne-" + std::to_string(i));
  banc.muter(ecriture("op-a", {{"id", "r1"}}));
  ASSERT_EQ(banc.d.applied_op_uuids.size(), 1000u);
  EXPECT_EQ(banc.d.applied_op_uuids.front(), "ancienne-1");
  for (const char* op : {"del-1", "del-2", "del-3"}) banc.muter(suppression(op, "r1"));
  EXPECT_EQ(banc.d.applied_op_uuids.size(), 1003u);
  banc.muter(ecriture("op-b", {{"id", "r1"}}));
  ASSERT_EQ(banc.d.applied_op_uuids.size(), 1000u);
  EXPECT_EQ(banc.d.applied_op_uuids.front(), "ancienne-5");
  EXPECT_EQ(banc.d.applied_op_uuids.back(), "op-b");
}

// The body refus_disque produces: the error text with ok false.
const Json kRefusDisque = {
    {"erreur",
     "L'ordinateur du patron n'a pas pu enregistrer cette saisie (disque plein ou défaillant) : "
     "elle reste sur cet appareil et sera renvoyée plus tard."},
    {"ok", false}};

// The answer as it leaves the server, once what it waits for has run.
ReponseHttp partie(ReponseHttp reponse) {
  // std::exchange takes the hook out first, so a hook that replaces the whole response does not
  // carry itself into the result.
  if (auto avant = std::exchange(reponse.avant_envoi, {})) avant(reponse);
  return reponse;
}

struct BancDisque : BancDonnees {
  essai::DisqueEssai disque;
  // brancher hooks the test disk into the shared copy, so its failure switches govern the appends,
  // syncs and whole saves the routes trigger.
  BancDisque() { disque.brancher(d); }
  // The snapshot as sent, once its wait on the disk has run.
  ReponseHttp snapshot() { return partie(appeler(route_snapshot, RequeteWifi{}, &compte)); }
};

// A write the disk may lack is never answered as saved, nor shown to
// others, until a whole save holds it; then its repeat is recognised.
TEST(RouteMutate, UnDisqueEnEchecRefuseJusquAUnEnregistrementEntier) {
  // A refused append fails at once. A failed fdatasync fails in op1's hook. Blocking whole saves
  // keeps disque_retabli refusing until the disk is repaired.
  struct Cas {
    const char* nom;
    void (*panne)(essai::DisqueEssai&);
  };
  for (const Cas& cas : std::vector<Cas>{
           {"ajout refusé (disque plein)", [](essai::DisqueEssai& p) { p.ajout_en_panne = true; }},
           {"fdatasync échoué",
            [](essai::DisqueEssai& p) { p.synchronisation_en_panne = true; }}}) {
    BancDisque banc;
    EXPECT_EQ(partie(banc.muter(ecriture("op0", {{"id", "r0"}}))).statut, 200) << cas.nom;
    cas.panne(banc.disque);
    banc.disque.remplacement_en_panne = true;

    auto refusee = partie(banc.muter(ecriture("op1", {{"id", "r1"}})));
    EXPECT_EQ(refusee.statut, 503) << cas.nom;
    EXPECT_EQ(corps_json(refusee), kRefusDisque) << cas.nom;
    EXPECT_TRUE(disque_en_echec(banc.d)) << cas.nom;
    // op1 stays in memory and in applied_op_uuids after its refusal, so the revision taken here
    // already counts it.
    const std::uint64_t revision = banc.d.revision;
    // While the disk is failed, disque_retabli refuses before the idempotence check, so even op1's
    // repeat is not reported as saved.
    for (const char* op : {"op1", "op2"}) {
      EXPECT_EQ(corps_json(partie(banc.muter(ecriture(op, {{"id", "r1"}})))), kRefusDisque)
          << cas.nom << " : ni répétition idempotente ni nouvelle écriture";
    }
    EXPECT_EQ(banc.d.revision, revision) << cas.nom << " : rien d'accepté pendant la panne";
    EXPECT_EQ(banc.snapshot().statut, 503) << cas.nom << " : rien montré aux autres";

    // With every failure cleared, the next request's disque_retabli can make the whole save that
    // finally puts op1 on disk, so its repeat is then recognised.
    banc.disque.tout_en_panne(false);
    auto repetee = partie(banc.muter(ecriture("op1", {{"id", "r1"}})));
    EXPECT_EQ(corps_json(repetee)["idempotent"], true) << cas.nom;
    EXPECT_FALSE(disque_en_echec(banc.d)) << cas.nom;
    auto snapshot = banc.snapshot();
    EXPECT_EQ(snapshot.statut, 200) << cas.nom;
    EXPECT_EQ(corps_json(snapshot)["tables"][kTable].size(), 2u) << cas.nom;
    DonneesWifi relu;
    // Reading the folder back shows op1 was saved alongside op0.
    recharger_etat_wifi(relu, banc.dossier, essai::kDebut);
    EXPECT_EQ(relu.applied_op_uuids, (std::vector<std::string>{"op0", "op1"})) << cas.nom;
  }
}

// A snapshot showing op1 waits on op1's pending sync. When that sync fails, both the snapshot and
// the write's own answer turn into 503.
TEST(RouteSnapshot, AttendQueLesEcrituresMontreesSoientSurLeDisque) {
  BancDisque banc;
  auto ecrite = banc.muter(ecriture("op1", {{"id", "r1"}}));
  auto snapshot = banc.appeler(route_snapshot, RequeteWifi{}, &banc.compte);
  ASSERT_TRUE(snapshot.avant_envoi) << "montrée avant d'être synchronisée";
  banc.disque.synchronisation_en_panne = true;
  EXPECT_EQ(partie(std::move(snapshot)).statut, 503);
  EXPECT_EQ(partie(std::move(ecrite)).statut, 503) << "la même synchronisation, le même échec";
}

}  // namespace
}  // namespace talmor::lan
