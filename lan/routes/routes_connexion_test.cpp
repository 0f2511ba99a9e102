/*
 * Drives each connection route through EtatWifiEssai, which holds the state, a clock that starts
 * at kDebut and a record of whether the state file was written. Most cases start from compte_marie
 * and invitation, adjusted with avec. Each case checks the status, the exact JSON body, what
 * changed in the lists and flags, and whether anything was saved. The refusal tables run as
 * parameterised suites named after each case.
 */
#include "lan/routes/routes_connexion.h"

#include <gtest/gtest.h>

#include "lan/essais/etat_wifi_essai.h"

namespace talmor::lan {
namespace {

using essai::EtatWifiEssai;
using essai::corps_json;
using essai::kDebut;

// `base` with the keys of `extra` (none when `extra` is null).
Json avec(Json base, const Json& extra) {
  // Same-named keys in `extra` win over those of `base`.
  if (extra.is_object()) base.update(extra);
  return base;
}

// The stored identifiant is capitalised, so every lookup below also exercises the lower-casing.
// The account has no password hash and no premier_acces.
Json compte_marie() {
  return {{"id", "c-marie"},
          {"identifiant", "Marie"},
          {"nom_complet", "Marie Kaboré"},
          {"role", "gestionnaire"},
          {"actif", true},
          {"sel_hex", "5e1"},
          {"pin_hash_hex", "a1b2"},
          {"reconnect_secret", "secret-marie"}};
}

// Names Marie both by collaborateur_id and by identifiant, with status active and no expiry.
Json invitation(const char* code, Json extra = Json::object()) {
  return avec({{"code", code},
               {"collaborateur_id", "c-marie"},
               {"identifiant", "marie"},
               {"statut", "active"}},
              extra);
}

// ---- info and salt -------------------------------------------------------

TEST(RouteInfo, AnnonceLeMaitreSansControle) {
  EtatWifiEssai banc;
  // The revision is passed through as is; with no structure, the name falls back to "Mon
  // Entreprise".
  banc.d.revision = 7;
  auto reponse = banc.lire(route_info, "");
  EXPECT_EQ(reponse.statut, 200);
  // Checks the serialised text too, so mode_principal goes out as a JSON boolean, not a string.
  EXPECT_NE(reponse.corps.find("\"mode_principal\":true"), std::string::npos);
  EXPECT_EQ(corps_json(reponse), (Json{{"app_nom", "TALMOR"},
                                       {"app_version", "1.2.0"},
                                       {"mode_principal", true},
                                       {"revision", 7},
                                       {"structure_nom", "Mon Entreprise"}}));
  banc.d.structure = {{"nomOrganisme", "Ferme des Collines"}};
  EXPECT_EQ(corps_json(banc.lire(route_info, ""))["structure_nom"], "Ferme des Collines");
}

TEST(RouteSalt, TrouveLIdentifiantEpureEnToutesCasses) {
  EtatWifiEssai banc;
  Json sans_mdp = compte_marie();
  Json second = compte_marie();
  second["sel_hex"] = "autre";
  // Two accounts share the identifiant, and the answer carries the first one's salt, not "autre".
  banc.d.comptes = {sans_mdp, second};
  // The query value decodes to " MARIE ", which the route trims and lower-cases to match "Marie".
  auto reponse = banc.lire(route_salt, "identifiant=%20MARIE%20");
  EXPECT_EQ(reponse.statut, 200);
  EXPECT_EQ(
      corps_json(reponse),
      (Json{
          {"a_mot_de_passe", false}, {"ok", true}, {"premier_acces", false}, {"sel_hex", "5e1"}}));

  // A non-empty password hash and a true premier_acces on the first account show up as the two
  // flags.
  banc.d.comptes[0]["mot_de_passe_hash_hex"] = "cc";
  banc.d.comptes[0]["premier_acces"] = true;
  auto avec = corps_json(banc.lire(route_salt, "identifiant=marie"));
  EXPECT_EQ(avec["a_mot_de_passe"], true);
  EXPECT_EQ(avec["premier_acces"], true);
}

TEST(RouteSalt, Refus) {
  EtatWifiEssai banc;
  Json inactif = compte_marie();
  inactif["actif"] = false;
  banc.d.comptes = {inactif};
  // The inactive account is found but refused with 403; an unknown identifiant gives 404.
  auto revoque = banc.lire(route_salt, "identifiant=marie");
  EXPECT_EQ(revoque.statut, 403);
  EXPECT_EQ(corps_json(revoque)["erreur"], "Ce compte a été révoqué par le Propriétaire.");
  auto inconnu = banc.lire(route_salt, "identifiant=paul");
  EXPECT_EQ(inconnu.statut, 404);
  // Error answers hold only erreur and ok:false.
  EXPECT_EQ(corps_json(inconnu),
            (Json{{"erreur", "Identifiant collaborateur introuvable sur l'appareil maître."},
                  {"ok", false}}));
}

// ---- login ---------------------------------------------------------------

struct CasRefusLogin {
  const char* nom;
  Json compte_modifie;  // keys merged into Marie's account
  Json corps;
  int statut;
  const char* erreur;
};

// Each parameter is one CasRefusLogin; the generated test name comes from its nom.
class RefusLoginTest : public testing::TestWithParam<CasRefusLogin> {};

// Each refused login must leave accounts, invitations and sessions as they were, raise no change
// flag and save nothing.
TEST_P(RefusLoginTest, RefuseSansRienChanger) {
  const auto& cas = GetParam();
  EtatWifiEssai banc;
  const Json compte = avec(compte_marie(), cas.compte_modifie);
  banc.d.comptes = {compte};
  banc.d.invitations = {invitation("123456")};
  // A full copy of the state taken before the call, to compare with after it.
  const DonneesWifi avant = banc.d;
  auto reponse = banc.poster(route_login, cas.corps);
  EXPECT_EQ(reponse.statut, cas.statut);
  EXPECT_EQ(corps_json(reponse), (Json{{"erreur", cas.erreur}, {"ok", false}}));
  EXPECT_EQ(banc.d.comptes, avant.comptes);
  EXPECT_EQ(banc.d.invitations, avant.invitations);
  EXPECT_TRUE(banc.d.sessions.empty());
  EXPECT_FALSE(banc.d.comptes_maj);
  EXPECT_FALSE(banc.fichier_ecrit());
}

// Shared by the first-access case to turn premier_acces on.
const Json kPremierAcces = {{"premier_acces", true}};
// pin_vide_meme_si_compte_vide shows that an empty PIN fails even against an empty stored one.
// premier_acces_incomplet omits nouveau_mdp_hash_hex and sends an invitation code, which must stay
// unconsumed. corps_non_objet sends a body that is not a JSON object, which yields no identifiant
// and so gets the unknown-account refusal.
INSTANTIATE_TEST_SUITE_P(
    Cas, RefusLoginTest,
    testing::Values(CasRefusLogin{"inconnu",
                                  {},
                                  {{"identifiant", "paul"}, {"pin_hash_hex", "a1b2"}},
                                  401,
                                  "Identifiant introuvable sur l'appareil maître."},
                    CasRefusLogin{"revoque",
                                  {{"actif", false}},
                                  {{"identifiant", "marie"}, {"pin_hash_hex", "a1b2"}},
                                  403,
                                  "Ce compte collaborateur a été révoqué par le Propriétaire."},
                    CasRefusLogin{"pin_faux",
                                  {},
                                  {{"identifiant", "marie"}, {"pin_hash_hex", "a1b3"}},
                                  401,
                                  "Code PIN incorrect."},
                    CasRefusLogin{"pin_vide_meme_si_compte_vide",
                                  {{"pin_hash_hex", ""}},
                                  {{"identifiant", "marie"}, {"pin_hash_hex", ""}},
                                  401,
                                  "Code PIN incorrect."},
                    CasRefusLogin{"mot_de_passe_faux",
                                  {{"mot_de_passe_hash_hex", "dd"}},
                                  {{"identifiant", "marie"},
                                   {"pin_hash_hex", "a1b2"},
                                   {"mot_de_passe_hash_hex", "de"}},
                                  401,
                                  "Mot de passe incorrect."},
                    CasRefusLogin{"premier_acces_incomplet",
                                  kPremierAcces,
                                  {{"identifiant", "marie"},
                                   {"pin_hash_hex", "a1b2"},
                                   {"nouveau_sel_hex", "s2"},
                                   {"nouveau_pin_hash_hex", "p2"},
                                   {"code_invite", "123456"}},
                                  400,
                                  "Premier accès : vous devez définir votre nouveau mot de passe "
                                  "personnel (6+ caractères) "
                                  "et votre nouveau PIN à 6 chiffres."},
                    CasRefusLogin{"corps_non_objet",
                                  {},
                                  "pas du json",
                                  401,
                                  "Identifiant introuvable sur l'appareil maître."}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(RouteLogin, OuvreUneSessionDeVingtQuatreHeuresEtEnregistre) {
  EtatWifiEssai banc;
  banc.d.comptes = {compte_marie()};
  banc.d.structure = {{"nomOrganisme", "Ferme"}};
  banc.d.revision = 4;
  // No password hash on the account: whatever the page sends passes.
  auto reponse = banc.poster(route_login, {{"identifiant", "  MARIE "},
                                           {"pin_hash_hex", "a1b2"},
                                           {"mot_de_passe_hash_hex", "nimporte"},
                                           {"device_label", std::string(90, 'x')}});
  ASSERT_EQ(reponse.statut, 200) << reponse.corps;
  auto json = corps_json(reponse);
  ASSERT_EQ(banc.d.sessions.size(), 1u);
  const Json& s = banc.d.sessions[0];
  EXPECT_EQ(json["token"], s["token"]);
  // The token is 64 characters long and is the same in the answer and in the stored session.
  EXPECT_EQ(s["token"].get<std::string>().size(), 64u);
  EXPECT_EQ(json["revision"], 4);
  EXPECT_EQ(json["structure"], banc.d.structure);
  // The account in the answer carries neither the PIN hash nor the reconnect secret.
  EXPECT_FALSE(json["compte"].contains("pin_hash_hex"));
  EXPECT_FALSE(json["compte"].contains("reconnect_secret"));
  EXPECT_EQ(s["compte_id"], "c-marie");
  EXPECT_EQ(s["role"], "gestionnaire");
  EXPECT_EQ(s["device_label"], std::string(80, 'x'));
  EXPECT_EQ(s["cree_le_ms"], kDebut);
  // Expiry is 86,400,000 ms, 24 hours, after the start.
  EXPECT_EQ(s["expire_le_ms"], kDebut + 86'400'000);
  EXPECT_EQ(s["revoquee"], false);
  // Login saves the state yet leaves both change flags down when there is no first access and no
  // invitation code.
  EXPECT_TRUE(banc.fichier_ecrit());
  EXPECT_FALSE(banc.d.comptes_maj);
  EXPECT_FALSE(banc.d.invitations_maj);
}

TEST(RouteLogin, PremierAccesRemplaceLesSecretsEtConsommeLesInvitationsDuCode) {
  EtatWifiEssai banc;
  Json compte = compte_marie();
  compte["premier_acces"] = true;
  compte["mot_de_passe_hash_hex"] = "dd";
  banc.d.comptes = {compte};
  // Three invitations: two share the code, one of which names another identifiant, yet both of
  // those are consumed; the one with the other code stays active.
  banc.d.invitations = {invitation("123456"), invitation("654321"),
                        invitation("123456", {{"identifiant", "x"}})};
  auto reponse = banc.poster(route_login, {{"identifiant", "marie"},
                                           {"pin_hash_hex", "a1b2"},
                                           {"mot_de_passe_hash_hex", "dd"},
                                           {"code_invite", " 123456 "},
                                           {"nouveau_sel_hex", "s2"},
                                           {"nouveau_pin_hash_hex", "p2"},
                                           {"nouveau_mdp_hash_hex", "m2"}});
  ASSERT_EQ(reponse.statut, 200) << reponse.corps;
  // The answer already shows premier_acces cleared, because the account is edited before the
  // session opens.
  EXPECT_EQ(corps_json(reponse)["compte"]["premier_acces"], false);
  const Json& c = banc.d.comptes[0];
  EXPECT_EQ(c["sel_hex"], "s2");
  EXPECT_EQ(c["pin_hash_hex"], "p2");
  EXPECT_EQ(c["mot_de_passe_hash_hex"], "m2");
  EXPECT_TRUE(banc.d.comptes_maj);
  EXPECT_EQ(banc.d.invitations[0]["statut"], "consommee");
  EXPECT_EQ(banc.d.invitations[1]["statut"], "active");
  EXPECT_EQ(banc.d.invitations[2]["statut"], "consommee");
  EXPECT_TRUE(banc.d.invitations_maj);
  // No device_label was sent, so the default label is stored.
  EXPECT_EQ(banc.d.sessions[0]["device_label"], "Appareil collaborateur");
}

TEST(RouteLogin, DeuxComptesDuMemeIdentifiantLePremierDecide) {
  EtatWifiEssai banc;
  Json second = compte_marie();
  second["id"] = "c-second";
  second["pin_hash_hex"] = "ffff";
  // Both accounts are "Marie" and only the first is ever checked, so the second account's PIN is
  // refused and the first account's PIN is accepted.
  banc.d.comptes = {compte_marie(), second};
  EXPECT_EQ(banc.poster(route_login, {{"identifiant", "marie"}, {"pin_hash_hex", "ffff"}}).statut,
            401);
  EXPECT_EQ(banc.poster(route_login, {{"identifiant", "marie"}, {"pin_hash_hex", "a1b2"}}).statut,
            200);
}

// ---- logout --------------------------------------------------------------

TEST(RouteLogout, RevoqueLesSessionsDuJetonEtEnregistreToujours) {
  EtatWifiEssai banc;
  // Two sessions share the token t1 and one holds t2.
  banc.d.sessions = {{{"token", "t1"}, {"revoquee", false}},
                     {{"token", "t2"}, {"revoquee", false}},
                     {{"token", "t1"}, {"revoquee", false}}};
  // A request with no token revokes nothing, but the state is still saved.
  RequeteWifi sans_jeton;
  auto reponse = banc.appeler(route_logout, sans_jeton);
  EXPECT_EQ(reponse.statut, 200);
  EXPECT_EQ(corps_json(reponse), (Json{{"ok", true}}));
  EXPECT_TRUE(banc.fichier_ecrit());
  EXPECT_EQ(banc.d.sessions[0]["revoquee"], false);

  RequeteWifi avec_jeton;
  avec_jeton.jeton = "t1";
  banc.appeler(route_logout, avec_jeton);
  // With t1, both sessions holding it are revoked and the t2 session stays active.
  EXPECT_EQ(banc.d.sessions[0]["revoquee"], true);
  EXPECT_EQ(banc.d.sessions[1]["revoquee"], false);
  EXPECT_EQ(banc.d.sessions[2]["revoquee"], true);
}

// ---- join ----------------------------------------------------------------

struct CasRefusRejoindre {
  const char* nom;
  Json invitation;
  Json compte_modifie;
  int statut;
  const char* erreur;
  // The invitation's status expected after the call; the next field is the expected change flag.
  const char* statut_invitation_apres;
  bool invitations_maj;
};

class RefusRejoindreTest : public testing::TestWithParam<CasRefusRejoindre> {};

// Every refused join must also leave the request list empty.
TEST_P(RefusRejoindreTest, Refuse) {
  const auto& cas = GetParam();
  EtatWifiEssai banc;
  const Json compte = avec(compte_marie(), cas.compte_modifie);
  banc.d.comptes = {compte};
  banc.d.invitations = {cas.invitation};
  // The code is sent with spaces around it and matched after trimming.
  auto reponse = banc.poster(route_rejoindre, {{"code", " 123456 "}});
  EXPECT_EQ(reponse.statut, cas.statut);
  EXPECT_EQ(corps_json(reponse), (Json{{"erreur", cas.erreur}, {"ok", false}}));
  EXPECT_EQ(banc.d.invitations[0]["statut"], cas.statut_invitation_apres);
  EXPECT_EQ(banc.d.invitations_maj, cas.invitations_maj);
  EXPECT_TRUE(banc.d.demandes.empty());
}

// Only the expiry case changes anything: it marks the invitation expiree and raises the flag. A
// missing or revoked account leaves the invitation active.
INSTANTIATE_TEST_SUITE_P(
    Cas, RefusRejoindreTest,
    testing::Values(
        CasRefusRejoindre{"code_inconnu",
                          invitation("999999"),
                          {},
                          404,
                          "Code d'invitation introuvable sur l'appareil maître.",
                          "active",
                          false},
        CasRefusRejoindre{"consommee",
                          invitation("123456", {{"statut", "consommee"}}),
                          {},
                          400,
                          "Cette invitation a déjà été utilisée.",
                          "consommee",
                          false},
        CasRefusRejoindre{"annulee",
                          invitation("123456", {{"statut", "annulee"}}),
                          {},
                          400,
                          "Cette invitation a été annulée.",
                          "annulee",
                          false},
        CasRefusRejoindre{
            "expiree",
            invitation("123456", {{"expire_le_ms", kDebut - 1}}),
            {},
            400,
            "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.",
            "expiree",
            true},
        CasRefusRejoindre{"compte_absent",
                          invitation("123456", {{"collaborateur_id", "x"}, {"identifiant", "y"}}),
                          {},
                          404,
                          "Compte collaborateur associé introuvable.",
                          "active",
                          false},
        CasRefusRejoindre{"compte_revoque",
                          invitation("123456"),
                          {{"actif", false}},
                          403,
                          "Ce compte collaborateur a été révoqué.",
                          "active",
                          false}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(RouteRejoindre, InvitationPinDonneDeQuoiSeConnecterSansEnregistrer) {
  EtatWifiEssai banc;
  Json compte = compte_marie();
  compte["id"] = "autre-id";  // found through the identifiant, in any case
  banc.d.comptes = {compte};
  // An expiry of 0, of null and of exactly the start time are each accepted, and an invitation
  // already reservee can be joined again.
  for (Json expiration : {Json(0), Json(nullptr), Json(kDebut)}) {
    banc.d.invitations = {
        invitation("123456", {{"expire_le_ms", expiration}, {"statut", "reservee"}})};
    auto reponse = banc.poster(route_rejoindre, {{"code", "123456"}});
    ASSERT_EQ(reponse.statut, 200) << reponse.corps;
    // The PIN path answers with the salt and flags plus the account's identity, and no request is
    // opened.
    EXPECT_EQ(corps_json(reponse), (Json{{"a_mot_de_passe", false},
                                         {"identifiant", "Marie"},
                                         {"nom_complet", "Marie Kaboré"},
                                         {"ok", true},
                                         {"premier_acces", false},
                                         {"role", "gestionnaire"},
                                         {"sel_hex", "5e1"}}));
    EXPECT_EQ(banc.d.invitations[0]["statut"], "reservee");
  }
  // Reserving the invitation raised the change flag, but the join route saves nothing itself.
  EXPECT_TRUE(banc.d.invitations_maj);
  EXPECT_FALSE(banc.fichier_ecrit());
}

TEST(RouteRejoindre, InvitationExpressOuvreUneDemandeReutiliseeTantQuElleAttend) {
  EtatWifiEssai banc;
  banc.d.comptes = {compte_marie()};
  banc.d.invitations = {invitation("123456", {{"express", true}})};
  banc.d.structure = {{"nomOrganisme", "Ferme"}};
  // The first express join opens one pending request, with the device label it sent.
  auto premiere =
      corps_json(banc.poster(route_rejoindre, {{"code", "123456"}, {"device_label", "Tablette"}}));
  ASSERT_EQ(banc.d.demandes.size(), 1u);
  const std::string id = premiere["demande_id"];
  // The request id starts with "dem-" and is 20 characters long.
  EXPECT_EQ(id.rfind("dem-", 0), 0u);
  EXPECT_EQ(id.size(), 20u);
  EXPECT_EQ(premiere, (Json{{"attente_approbation", true},
                            {"demande_id", id},
                            {"identifiant", "Marie"},
                            {"nom_complet", "Marie Kaboré"},
                            {"ok", true},
                            {"role", "gestionnaire"},
                            {"structure_nom", "Ferme"}}));
  const Json& demande = banc.d.demandes[0];
  EXPECT_EQ(demande["statut"], "en_attente");
  EXPECT_EQ(demande["code"], "123456");
  EXPECT_EQ(demande["collaborateur_id"], "c-marie");
  EXPECT_EQ(demande["cree_le_ms"], kDebut);
  EXPECT_EQ(demande["device_label"], "Tablette");

  // A second join with the same code while the request waits reuses its id and only updates the
  // device label.
  auto seconde =
      corps_json(banc.poster(route_rejoindre, {{"code", "123456"}, {"device_label", "Téléphone"}}));
  EXPECT_EQ(seconde["demande_id"], id);
  EXPECT_EQ(banc.d.demandes.size(), 1u);
  EXPECT_EQ(banc.d.demandes[0]["device_label"], "Téléphone");

  // Once the request is refused it is no longer reused, and the next join opens a second one with
  // a new id.
  banc.d.demandes[0]["statut"] = "refusee";
  auto apres_refus = corps_json(banc.poster(route_rejoindre, {{"code", "123456"}}));
  EXPECT_NE(apres_refus["demande_id"], id);
  EXPECT_EQ(banc.d.demandes.size(), 2u);
  // None of these joins writes the state file.
  EXPECT_FALSE(banc.fichier_ecrit());
}

TEST(RouteRejoindre, CompteExpressSuffit) {
  EtatWifiEssai banc;
  Json compte = compte_marie();
  compte["express_wifi"] = true;
  banc.d.comptes = {compte};
  banc.d.invitations = {invitation("123456")};
  // The account's express_wifi flag alone, on a plain invitation, leads to approval.
  EXPECT_EQ(corps_json(banc.poster(route_rejoindre, {{"code", "123456"}}))["attente_approbation"],
            true);
}

// ---- join request status ---------------------------------------------------

TEST(RouteStatutDemande, SelonLeStatut) {
  EtatWifiEssai banc;
  Json compte = compte_marie();
  banc.d.comptes = {compte};
  banc.d.revision = 9;
  // One request per case: dem-f has no statut, dem-d an unhandled one, and dem-e is accepted but
  // its account is gone.
  banc.d.demandes = {{{"id", "dem-a"}, {"statut", "en_attente"}},
                     {{"id", "dem-b"}, {"statut", "refusee"}},
                     {{"id", "dem-c"},
                      {"statut", "acceptee"},
                      {"collaborateur_id", "c-marie"},
                      {"token", "jeton-c"},
                      {"reconnect_secret", "secret-c"}},
                     {{"id", "dem-d"}, {"statut", "expiree"}},
                     {{"id", "dem-e"}, {"statut", "acceptee"}, {"collaborateur_id", "parti"}},
                     {{"id", "dem-f"}}};
  // Unknown ids and unhandled statuses share this answer.
  const Json expiree = {{"erreur", "Demande expirée : saisissez à nouveau un code à 6 chiffres."},
                        {"ok", false}};
  struct Cas {
    const char* requete;
    int statut;
    Json corps;
  } cas[] = {
      {"demande_id=dem-a", 200, {{"ok", true}, {"statut", "en_attente"}}},
      {"demande_id=%20dem-f%20", 200, {{"ok", true}, {"statut", "en_attente"}}},
      {"demande_id=dem-b",
       200,
       {{"erreur", "Le patron a refusé cette demande : rapprochez-vous de lui si besoin."},
        {"ok", false},
        {"statut", "refusee"}}},
      {"demande_id=dem-c",
       200,
       {{"compte", compte_public(compte)},
        {"ok", true},
        {"reconnect_secret", "secret-c"},
        {"revision", 9},
        {"statut", "acceptee"},
        {"structure", Json::object()},
        {"token", "jeton-c"}}},
      {"demande_id=dem-d", 404, expiree},
      {"demande_id=inconnue", 404, expiree},
      {"demande_id=dem-e",
       403,
       {{"erreur", "Ce compte a été retiré par le patron."}, {"ok", false}}},
  };
  // dem-f is queried with spaces around it and is still found. The accepted dem-c gives back the
  // token and secret stored on the request, along with the structure, an empty object in this
  // bench.
  for (const auto& c : cas) {
    auto reponse = banc.lire(route_statut_demande, c.requete);
    EXPECT_EQ(reponse.statut, c.statut) << c.requete;
    EXPECT_EQ(corps_json(reponse), c.corps) << c.requete;
  }
}

// ---- reconnection ----------------------------------------------------------

TEST(RouteReconnexion, RefusMarquesRevoque) {
  // The first message is for an unknown or inactive account, the second for a wrong or empty
  // secret.
  const char* patron =
      "Votre session a été révoquée par le patron : demandez-lui une nouvelle invitation si "
      "besoin.";
  const char* code = "Votre session a été révoquée : saisissez un nouveau code à 6 chiffres.";
  struct Cas {
    Json compte_modifie;
    Json corps;
    const char* erreur;
  } cas[] = {
      {{}, {{"identifiant", "paul"}, {"reconnect_secret", "secret-marie"}}, patron},
      {{{"actif", false}},
       {{"identifiant", "marie"}, {"reconnect_secret", "secret-marie"}},
       patron},
      {{}, {{"identifiant", "marie"}, {"reconnect_secret", "secret-autre"}}, code},
      {{{"reconnect_secret", ""}}, {{"identifiant", "marie"}, {"reconnect_secret", ""}}, code},
  };
  // Cases: an unknown identifiant, an inactive account, a wrong secret, and an empty secret on
  // both sides, which still fails. Each gets 401 with revoque:true and opens no session.
  for (const auto& c : cas) {
    EtatWifiEssai banc;
    const Json compte = avec(compte_marie(), c.compte_modifie);
    banc.d.comptes = {compte};
    auto reponse = banc.poster(route_reconnexion, c.corps);
    EXPECT_EQ(reponse.statut, 401);
    EXPECT_EQ(corps_json(reponse), (Json{{"erreur", c.erreur}, {"ok", false}, {"revoque", true}}));
    EXPECT_TRUE(banc.d.sessions.empty());
  }
}

TEST(RouteReconnexion, NouvelleSessionSansToucherAuSecret) {
  EtatWifiEssai banc;
  Json compte = compte_marie();
  // premier_acces is on, yet reconnection does not look at it.
  compte["premier_acces"] = true;
  banc.d.comptes = {compte};
  // The identifiant and the secret both carry spaces, which the route trims.
  auto reponse = banc.poster(
      route_reconnexion,
      {{"identifiant", "Marie "}, {"reconnect_secret", " secret-marie "}, {"device_label", "PC"}});
  ASSERT_EQ(reponse.statut, 200) << reponse.corps;
  EXPECT_EQ(corps_json(reponse)["token"], banc.d.sessions.at(0)["token"]);
  EXPECT_EQ(banc.d.sessions[0]["device_label"], "PC");
  // The stored secret is unchanged, and the new session is saved.
  EXPECT_EQ(banc.d.comptes[0]["reconnect_secret"], "secret-marie");
  EXPECT_TRUE(banc.fichier_ecrit());
}

}  // namespace
}  // namespace talmor::lan
