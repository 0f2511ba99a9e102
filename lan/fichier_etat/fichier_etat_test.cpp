/*
 * Tests wifi_state.json and its log wifi_state.log in a temporary folder: cleaned paths, whole
 * compact saves with owner-only rights, reloads that drop wrong-typed entries and expired
 * sessions, log lines replayed only past the file's revision, and failure tracking.
 * essai::DisqueEssai, plugged into a DonneesWifi by brancher, makes appends, syncs or whole
 * replacements fail on demand and counts syncs; accepter plays the write route.
 */
#include "lan/fichier_etat/fichier_etat.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "commun/essais/dossier_essai.h"
#include "lan/essais/disque_essai.h"
#include "lan/etat/sessions.h"

namespace talmor::lan {
namespace {

namespace fs = std::filesystem;
constexpr std::uint64_t maintenant = 1'700'000'000'000;

using commun::essai::DossierEssai;

// Reads the whole file as bytes; a missing file gives an empty string.
std::string lire(const fs::path& chemin) {
  std::ifstream entree(chemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(entree), std::istreambuf_iterator<char>()};
}

// Writes raw bytes, creating the folders first, so tests can plant invalid or truncated files.
void ecrire(const fs::path& chemin, const std::string& texte) {
  fs::create_directories(chemin.parent_path());
  std::ofstream(chemin, std::ios::binary) << texte;
}

Json session(const char* jeton, Json expire, bool revoquee = false) {
  return {{"token", jeton},
          {"expire_le_ms", expire},
          {"derniere_activite_ms", maintenant},
          {"revoquee", revoquee}};
}

TEST(CheminEtatWifi, DossierDuPaquetNettoye) {
  const fs::path base = "/donnees";
  struct Cas {
    const char* paquet;
    const char* dossier;
  };
  // An empty id, or one with an empty segment, falls back to com.talmor.app; outer dots go, ':'
  // and '/' become '_', and the é becomes a single '_'.
  for (const Cas& cas : std::vector<Cas>{{"com.talmor.app", "com.talmor.app"},
                                         {"com..talmor", "com.talmor.app"},
                                         {".org.ferme.", "org.ferme"},
                                         {"a:b/c", "a_b_c"},
                                         {"fermé", "ferm_"},
                                         {"", "com.talmor.app"}}) {
    EXPECT_EQ(chemin_etat_wifi(base, cas.paquet), base / "TALMOR" / cas.dossier / "wifi_state.json")
        << cas.paquet;
  }
  EXPECT_FALSE(chemin_etat_wifi(std::nullopt, "com.talmor.app"));
}

// Accounts, invitations, requests and tables sit in memory, but only the four persistent keys
// reach the file.
TEST(EnregistrerEtatWifi, FichierCompactSessionsIdsRevisionSeulement) {
  DossierEssai dossier;
  DonneesWifi d;
  d.identifiant_paquet = "org.ferme";
  d.revision = 42;
  d.applied_op_uuids = {"op-1", "op-2"};
  d.sessions = {session("t1", maintenant, true)};
  d.comptes = {{{"id", "c1"}, {"pin_hash_hex", "secret"}}};
  d.invitations = {{{"code", "123456"}}};
  d.demandes = {{{"id", "dem-1"}}};
  d.tables = {{"parcelles", Json::array({{{"id", "p1"}}})}};
  enregistrer_etat_wifi(d, dossier.chemin());

  const fs::path fichier = dossier.chemin() / "TALMOR" / "org.ferme" / "wifi_state.json";
  // Keys come out sorted with no spaces, and the revoked session is saved as is: filtering happens
  // on reload, not on save.
  EXPECT_EQ(lire(fichier),
            "{\"applied_op_uuids\":[\"op-1\",\"op-2\"],\"mutations\":[],\"revision\":42,"
            "\"sessions\":[{\"derniere_"
            "activite_ms\":1700000000000,\"expire_le_ms\":1700000000000,\"revoquee\":true,"
            "\"token\":\"t1\"}]}");
  // Owner read and write only, since sessions hold bearer tokens.
  EXPECT_EQ(fs::status(fichier).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(fichier.parent_path()), fs::directory_iterator()),
            1);
}

TEST(EnregistrerEtatWifi, RemplaceLeFichierEntier) {
  DossierEssai dossier;
  DonneesWifi d;
  const fs::path fichier = *chemin_etat_wifi(dossier.chemin(), d.identifiant_paquet);
  // A 5000-byte file, longer than the new content, shows the file is replaced rather than
  // overwritten with a tail left behind.
  ecrire(fichier, std::string(5000, 'x'));
  enregistrer_etat_wifi(d, dossier.chemin());
  EXPECT_EQ(lire(fichier),
            "{\"applied_op_uuids\":[],\"mutations\":[],\"revision\":1,\"sessions\":[]}");
}

// With no base the save does nothing; with a file named TALMOR where the folder should go, folder
// creation fails and that file is left as it is.
TEST(EnregistrerEtatWifi, SansBaseOuDossierImpossibleRienNEstEcritNiSignale) {
  DossierEssai dossier;
  DonneesWifi d;
  enregistrer_etat_wifi(d, std::nullopt);
  // A file where the folder should be: the write fails quietly.
  ecrire(dossier.chemin() / "TALMOR", "pas un dossier");
  enregistrer_etat_wifi(d, dossier.chemin());
  EXPECT_TRUE(fs::is_regular_file(dossier.chemin() / "TALMOR"));
}

TEST(RechargerEtatWifi, AllerRetour) {
  DossierEssai dossier;
  DonneesWifi avant;
  avant.revision = 500;
  avant.applied_op_uuids = {"a", "b"};
  // Of the three sessions, the revoked one and the one expiring exactly now are dropped on reload.
  avant.sessions = {session("vive", maintenant + 1), session("revoquee", maintenant + 1, true),
                    session("expire_maintenant", maintenant)};
  enregistrer_etat_wifi(avant, dossier.chemin());

  DonneesWifi apres;
  apres.revision = 2;
  apres.sessions = {session("en_memoire", maintenant + 1)};
  // Reload replaces the in-memory session en_memoire rather than merging, and raises revision from
  // 2 to 500; a later 900 stays, as max keeps the higher.
  recharger_etat_wifi(apres, dossier.chemin(), maintenant);
  EXPECT_EQ(apres.revision, 500u);
  EXPECT_EQ(apres.applied_op_uuids, avant.applied_op_uuids);
  ASSERT_EQ(apres.sessions.size(), 1u);
  EXPECT_EQ(apres.sessions[0], avant.sessions[0]);

  DonneesWifi plus_recente;
  plus_recente.revision = 900;
  recharger_etat_wifi(plus_recente, dossier.chemin(), maintenant);
  EXPECT_EQ(plus_recente.revision, 900u) << "la révision ne redescend jamais";
}

TEST(RechargerEtatWifi, ClesDUnAutreTypeOuElementsInvalides) {
  DossierEssai dossier;
  DonneesWifi d;
  const fs::path fichier = *chemin_etat_wifi(dossier.chemin(), d.identifiant_paquet);
  // Ids 3 and null are dropped; -4 is no non-negative integer, so revision stays 3; sessions
  // without expiry, with the float 1.8e12, or the number 7 are dropped, leaving ok, whose
  // 1800000000000 lies ahead of now.
  ecrire(fichier,
         "{\"applied_op_uuids\":[\"x\",3,null,\"y\"],\"revision\":-4,"
         "\"sessions\":[{\"token\":\"sans_expiration\"},{\"token\":\"ok\",\"expire_le_ms\":"
         "1800000000000},{\"token\":\"frac\",\"expire_le_ms\":1.8e12},7]}");
  d.revision = 3;
  recharger_etat_wifi(d, dossier.chemin(), maintenant);
  EXPECT_EQ(d.applied_op_uuids, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(d.revision, 3u);
  ASSERT_EQ(d.sessions.size(), 1u);
  EXPECT_EQ(d.sessions[0]["token"], "ok");

  // Keys of the wrong type (an object for sessions, text for ids) leave those fields as they are,
  // while revision 8 still raises 3 to 8.
  ecrire(fichier, "{\"sessions\":{},\"applied_op_uuids\":\"x\",\"revision\":8}");
  d.sessions = {session("garde", maintenant + 1)};
  recharger_etat_wifi(d, dossier.chemin(), maintenant);
  EXPECT_EQ(d.sessions.size(), 1u);
  EXPECT_EQ(d.applied_op_uuids.size(), 2u);
  EXPECT_EQ(d.revision, 8u);
}

TEST(RechargerEtatWifi, FichierAbsentTronqueOuNonJsonNeRechargeRien) {
  DossierEssai dossier;
  DonneesWifi d;
  d.sessions = {session("garde", maintenant + 1)};
  d.applied_op_uuids = {"garde"};
  const fs::path fichier = *chemin_etat_wifi(dossier.chemin(), d.identifiant_paquet);
  // Empty, truncated, array and two byte strings that do not parse all leave sessions and revision
  // as they were; no log exists here to replay.
  for (const char* contenu : {"", "{\"sessions\":[],\"revision\":9", "[1,2]", "\xFF\xFE{}",
                              "{\"sessions\":[],\"x\":\"\xC3\"}"}) {
    ecrire(fichier, contenu);
    recharger_etat_wifi(d, dossier.chemin(), maintenant);
    EXPECT_EQ(d.sessions.size(), 1u) << contenu;
    EXPECT_EQ(d.revision, 1u) << contenu;
  }
  fs::remove(fichier);
  recharger_etat_wifi(d, dossier.chemin(), maintenant);
  recharger_etat_wifi(d, std::nullopt, maintenant);
  EXPECT_EQ(d.applied_op_uuids, std::vector<std::string>{"garde"});
}

// One accepted write as the write route leaves it: queued, its id applied,
// the revision raised, then logged.
void accepter(DonneesWifi& d, const std::string& op, const std::string& id,
              const std::optional<fs::path>& base) {
  // Queue first, then the id, then the revision, so the logged line pairs the last mutation and id
  // with the raised revision.
  d.mutations.push_back({{"op_uuid", op},
                         {"type", "upsert"},
                         {"table", "parcelles"},
                         {"record", {{"id", id}, {"op", op}}}});
  d.applied_op_uuids.push_back(op);
  d.revision += 1;
  // Activity set to now plus the new revision gives each logged line a distinct value to check on
  // reload.
  d.sessions[0]["derniere_activite_ms"] = maintenant + d.revision;
  const auto attente = enregistrer_ecriture_wifi(d, 0, base);
  // The append has to succeed; with no base the wait comes back empty and is skipped.
  ASSERT_TRUE(attente);
  if (*attente) ASSERT_TRUE((*attente)());
}

TEST(JournalEcrituresWifi, UneEcritureNeReecritPasLaFileEtRevientAuRechargement) {
  DossierEssai dossier;
  DonneesWifi d;
  d.sessions = {session("t1", maintenant + duree_session_ms)};
  // Fifty writes with no base reach memory only; one whole save then puts them in the file at
  // revision 51.
  for (int i = 0; i < 50; ++i) accepter(d, "ancienne-" + std::to_string(i), "p0", std::nullopt);
  enregistrer_etat_wifi(d, dossier.chemin());
  const fs::path fichier = *chemin_etat_wifi(dossier.chemin(), d.identifiant_paquet);
  const std::string entier = lire(fichier);

  accepter(d, "op-1", "p1", dossier.chemin());
  accepter(d, "op-2", "p2", dossier.chemin());
  // op-1 and op-2, at revisions 52 and 53, go only to the log, so the file stays byte for byte the
  // same.
  EXPECT_EQ(lire(fichier), entier) << "le fichier entier n'est pas réécrit";
  const fs::path journal = fichier.parent_path() / "wifi_state.log";
  EXPECT_EQ(fs::status(journal).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  DonneesWifi relu;
  relu.sessions = {};
  relu.tables = {{"parcelles", Json::array({{{"id", "p1"}, {"op", "avant"}}})}};
  recharger_etat_wifi(relu, dossier.chemin(), maintenant);
  EXPECT_EQ(relu.mutations, d.mutations);
  EXPECT_EQ(relu.applied_op_uuids, d.applied_op_uuids);
  EXPECT_EQ(relu.revision, d.revision);
  // The file holds activity now + 51; the log lines carry now + 52 and now + 53, and the last one
  // applied matches d.
  EXPECT_EQ(relu.sessions, d.sessions) << "l'activité de la session suit ses écritures";
  // The expected rows show an upsert by id: p1 keeps its place with op-1's record over avant, p0
  // ends with the last of the fifty, p2 is added at the end.
  EXPECT_EQ(relu.tables["parcelles"], Json::array({{{"id", "p1"}, {"op", "op-1"}},
                                                   {{"id", "p0"}, {"op", "ancienne-49"}},
                                                   {{"id", "p2"}, {"op", "op-2"}}}));

  // The next whole write holds everything and empties the log.
  enregistrer_etat_wifi(d, dossier.chemin());
  EXPECT_FALSE(fs::exists(journal));
  DonneesWifi encore;
  recharger_etat_wifi(encore, dossier.chemin(), maintenant);
  EXPECT_EQ(encore.mutations, d.mutations);
}

TEST(JournalEcrituresWifi, LignesCoupeesOuPlusAnciennesQueLeFichierIgnorees) {
  DossierEssai dossier;
  DonneesWifi d;
  d.sessions = {session("t1", maintenant + duree_session_ms)};
  // With no base, op-1 raises revision to 2 in memory only; the whole save then writes it to the
  // file at revision 2.
  accepter(d, "op-1", "p1", std::nullopt);
  enregistrer_etat_wifi(d, dossier.chemin());
  const fs::path journal =
      chemin_etat_wifi(dossier.chemin(), d.identifiant_paquet)->parent_path() / "wifi_state.log";
  // A line left by a whole write whose log removal failed, a write cut
  // short by a crash, then a good write.
  ecrire(journal,
         "\n{\"mutation\":{\"type\":\"upsert\"},\"op_uuid\":\"op-1\",\"revision\":2}"
         "\n{\"mutation\":{\"type\":\"ups");
  // The planted line has revision 2, not above the file's, so it is skipped; the cut line fails to
  // parse and is skipped alone, since op-2's line opens with its own break. Reload gives op-1 from
  // the file, op-2 from the log, revision 3.
  accepter(d, "op-2", "p2", dossier.chemin());

  DonneesWifi relu;
  recharger_etat_wifi(relu, dossier.chemin(), maintenant);
  EXPECT_EQ(relu.mutations, d.mutations);
  EXPECT_EQ(relu.applied_op_uuids, (std::vector<std::string>{"op-1", "op-2"}));
  EXPECT_EQ(relu.revision, 3u);
}

fs::path journal_de(const DonneesWifi& d, const fs::path& base) {
  return chemin_etat_wifi(base, d.identifiant_paquet)->parent_path() / "wifi_state.log";
}

// A full or failing disk: the failed operation is reported, the disk marked
// as failing, and nothing the disk may lack is taken as saved.
TEST(DisqueEnEchec, ChaqueOperationQuiEchoueEstSignalee) {
  struct Cas {
    const char* nom;
    void (*panne)(essai::DisqueEssai&);
    bool ajout_ok;
    bool synchronisation_ok;
  };
  for (const Cas& cas : std::vector<Cas>{
           {"ajout refusé (disque plein)", [](essai::DisqueEssai& p) { p.ajout_en_panne = true; },
            false, false},
           {"fdatasync échoué", [](essai::DisqueEssai& p) { p.synchronisation_en_panne = true; },
            true, false},
           {"disque sain", [](essai::DisqueEssai&) {}, true, true}}) {
    DossierEssai dossier;
    essai::DisqueEssai disque;
    DonneesWifi d;
    disque.brancher(d);
    d.sessions = {session("t1", maintenant + duree_session_ms)};
    // The first whole save runs before the fault, so any failure comes from the write that
    // follows.
    ASSERT_TRUE(enregistrer_etat_wifi(d, dossier.chemin()));
    cas.panne(disque);
    d.mutations.push_back({{"type", "upsert"}, {"record", {{"id", "p1"}}}});
    d.applied_op_uuids.push_back("op-1");
    d.revision += 1;
    const auto attente = enregistrer_ecriture_wifi(d, 0, dossier.chemin());
    EXPECT_EQ(attente.has_value(), cas.ajout_ok) << cas.nom;
    if (attente) EXPECT_EQ((*attente)(), cas.synchronisation_ok) << cas.nom;
    // A refused append or a failed sync leaves the disk marked as failing; a healthy disk does
    // not.
    EXPECT_EQ(disque_en_echec(d), !cas.synchronisation_ok) << cas.nom;
    EXPECT_FALSE(attente_ecritures_journalisees(d)) << cas.nom << " : plus rien à attendre";

    // Until a whole save reaches the disk, the failure holds.
    disque.remplacement_en_panne = true;
    // With replacements failing, disque_retabli holds only for the healthy disk, which needs no
    // save; the others try a whole save and fail.
    EXPECT_EQ(disque_retabli(d, dossier.chemin()), cas.synchronisation_ok) << cas.nom;
    disque.tout_en_panne(false);
    // Once faults are cleared the whole save succeeds, clearing the failure and removing the log;
    // the reload then finds the write in the file.
    EXPECT_TRUE(disque_retabli(d, dossier.chemin())) << cas.nom;
    EXPECT_FALSE(disque_en_echec(d)) << cas.nom;
    DonneesWifi relu;
    recharger_etat_wifi(relu, dossier.chemin(), maintenant);
    EXPECT_EQ(relu.mutations, d.mutations) << cas.nom << " : l'écriture est sur le disque";
  }
}

TEST(EnregistrerEtatWifi, UnEchecGardeLeJournalEtLeDit) {
  DossierEssai dossier;
  essai::DisqueEssai disque;
  DonneesWifi d;
  disque.brancher(d);
  d.sessions = {session("t1", maintenant + duree_session_ms)};
  // Revision 2 and op-1 go only to the log; no whole save has yet written the file.
  accepter(d, "op-1", "p1", dossier.chemin());
  const fs::path journal = journal_de(d, dossier.chemin());
  const std::string lignes = lire(journal);

  disque.remplacement_en_panne = true;
  d.mutations.clear();  // as a pull leaves it
  // The failed replace keeps the log, so the reload still finds op-1 there, the absent file's
  // revision counting as 0.
  EXPECT_FALSE(enregistrer_etat_wifi(d, dossier.chemin()));
  EXPECT_TRUE(disque_en_echec(d));
  EXPECT_EQ(lire(journal), lignes) << "le journal garde ce que le fichier n'a pas";
  DonneesWifi relu;
  recharger_etat_wifi(relu, dossier.chemin(), maintenant);
  EXPECT_EQ(relu.applied_op_uuids, std::vector<std::string>{"op-1"});

  disque.remplacement_en_panne = false;
  EXPECT_TRUE(enregistrer_etat_wifi(d, dossier.chemin()));
  EXPECT_FALSE(disque_en_echec(d));
  EXPECT_FALSE(fs::exists(journal));
}

TEST(RechargerEtatWifi, LeJournalEstRejoueQuelQueSoitLeFichier) {
  struct Cas {
    const char* nom;
    void (*preparer)(const fs::path& fichier);
  };
  for (const Cas& cas : std::vector<Cas>{
           {"fichier absent (premier enregistrement échoué)", [](const fs::path&) {}},
           {"fichier illisible", [](const fs::path& f) { fs::create_directories(f); }},
           {"fichier invalide", [](const fs::path& f) { ecrire(f, "{\"revision\": 9, \"sess"); }},
           {"fichier qui n'est pas un objet", [](const fs::path& f) { ecrire(f, "[1, 2]"); }}}) {
    DossierEssai dossier;
    DonneesWifi d;
    d.sessions = {session("t1", maintenant + duree_session_ms)};
    // Three writes go only to the log; preparer then leaves no file, puts a folder in its place,
    // or writes invalid JSON or an array.
    for (const char* op : {"op-1", "op-2", "op-3"}) accepter(d, op, op, dossier.chemin());
    cas.preparer(*chemin_etat_wifi(dossier.chemin(), d.identifiant_paquet));

    DonneesWifi relu;
    // Every log line parses, so none is counted, and the whole state comes back from the log with
    // the file's revision taken as 0.
    EXPECT_EQ(recharger_etat_wifi(relu, dossier.chemin(), maintenant), 0u) << cas.nom;
    EXPECT_EQ(relu.mutations, d.mutations) << cas.nom;
    EXPECT_EQ(relu.applied_op_uuids, d.applied_op_uuids) << cas.nom;
    EXPECT_EQ(relu.revision, d.revision) << cas.nom;
    EXPECT_EQ(relu.tables["parcelles"].size(), 3u) << cas.nom;
  }
}

TEST(RechargerEtatWifi, UneLigneIllisibleEstCompteeEtLaSuiteRejouee) {
  DossierEssai dossier;
  DonneesWifi d;
  d.sessions = {session("t1", maintenant + duree_session_ms)};
  accepter(d, "op-1", "p1", dossier.chemin());
  const fs::path journal = journal_de(d, dossier.chemin());
  // The log text ends without a break, so the added break keeps op-1's line whole; the non-JSON
  // line and the line with only op_uuid count 2, and op-2 after them still replays to revision 3.
  ecrire(journal, lire(journal) + "\n\x01\xff pas du json\n{\"op_uuid\":\"sans-mutation\"}");
  accepter(d, "op-2", "p2", dossier.chemin());

  DonneesWifi relu;
  EXPECT_EQ(recharger_etat_wifi(relu, dossier.chemin(), maintenant), 2u);
  EXPECT_EQ(relu.applied_op_uuids, (std::vector<std::string>{"op-1", "op-2"}));
  EXPECT_EQ(relu.revision, 3u);
}

TEST(RechargerEtatWifi, LeJournalEstSynchroniseAuDemarrage) {
  // Lines left in the page cache by the program that ended are not yet on
  // the disk: a repeat must not be answered from them before a sync.
  for (const bool panne : {false, true}) {
    DossierEssai dossier;
    DonneesWifi d;
    d.sessions = {session("t1", maintenant + duree_session_ms)};
    accepter(d, "op-1", "p1", dossier.chemin());

    essai::DisqueEssai disque;
    disque.synchronisation_en_panne = panne;
    DonneesWifi relu;
    disque.brancher(relu);
    recharger_etat_wifi(relu, dossier.chemin(), maintenant);
    // The log is synced once at start, before its ids are used, whatever the sync's outcome.
    EXPECT_EQ(disque.synchronisations, 1);
    // A failed sync marks the disk as failing yet op-1 is still loaded from the log.
    EXPECT_EQ(disque_en_echec(relu), panne);
    EXPECT_EQ(relu.applied_op_uuids, std::vector<std::string>{"op-1"});
  }
}

}  // namespace
}  // namespace talmor::lan
