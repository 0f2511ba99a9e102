/*
 * Handles the collaborator side of the owner's computer: discovery info, salt lookup, joining by
 * invitation code, polling a join request, login, reconnection and logout. Accounts, invitations,
 * requests and sessions are JSON objects in shared lists that these routes search and edit in
 * place. Lookups by identifiant lower-case both sides, and secrets are compared with
 * egal_temps_constant. Login and reconnection both end in ouvrir_session, which adds a session and
 * saves the state, and logout saves too. The join route changes invitations and requests without
 * saving.
 */
#include "lan/routes/routes_connexion.h"

#include "commun/texte.h"
#include "lan/etat/jetons.h"
#include "lan/etat/lecture_json.h"
#include "lan/etat/sessions.h"
#include "lan/fichier_etat/fichier_etat.h"
#include "lan/http/routage.h"
#include "lan/routes/texte.h"

namespace talmor::lan {

namespace {

// The account whose identifiant, in lower case, is the one asked for.
Json* compte_par_identifiant(std::vector<Json>& comptes, const std::string& identifiant) {
  // Returns the first match in list order, so when two accounts share an identifiant only the
  // earlier one is ever used. The caller must pass the identifiant already lower-cased.
  for (Json& compte : comptes) {
    const std::string* texte = lire_texte(compte, "identifiant");
    if (texte && minuscules(*texte) == identifiant) return &compte;
  }
  return nullptr;
}

std::string identifiant_demande(const Json& corps) {
  return minuscules(commun::rogner_blancs(texte_ou(corps, "identifiant")));
}

std::string appareil_demande(const Json& corps) {
  // A missing label becomes kAppareilParDefaut; a longer one is cut to its first 80 characters as
  // premiers_caracteres counts them.
  return premiers_caracteres(texte_ou(corps, "device_label", kAppareilParDefaut), 80);
}

// What the collaborator needs to hash the PIN on the device.
Json informations_connexion(const Json& compte) {
  // Gives only the salt and two flags, with no hash itself. a_mot_de_passe is true when the stored
  // password hash is non-empty.
  return {{"a_mot_de_passe", !texte_ou(compte, "mot_de_passe_hash_hex").empty()},
          {"ok", true},
          {"premier_acces", est_vrai(compte, "premier_acces")},
          {"sel_hex", texte_ou(compte, "sel_hex")}};
}

Json identite_compte(const Json& compte) {
  // A missing role reads as "operateur", as in nouvelle_session.
  return {{"identifiant", texte_ou(compte, "identifiant")},
          {"nom_complet", texte_ou(compte, "nom_complet")},
          {"role", texte_ou(compte, "role", "operateur")}};
}

ReponseHttp ouvrir_session(ContexteRoute& c, const Json& compte, const std::string& appareil) {
  DonneesWifi& d = c.donnees;
  // The session is pushed and the state saved before the answer is built, so any account or
  // invitation edits the caller made are already in the state when it is saved.
  const std::string jeton = generer_jeton(c.environnement.alea);
  d.sessions.push_back(nouvelle_session(compte, jeton, appareil, c.maintenant));
  enregistrer_etat_wifi(d, c.environnement.base_etat);
  // The account goes out through compte_public rather than as stored.
  return reponse_json(200, {{"compte", compte_public(compte)},
                            {"ok", true},
                            {"revision", d.revision},
                            {"structure", d.structure},
                            {"token", jeton}});
}

ReponseHttp refus_reconnexion(const char* message) {
  // Both reconnection refusals carry revoque: true with a 401, whatever the reason.
  return reponse_json(401, {{"erreur", message}, {"ok", false}, {"revoque", true}});
}

}  // namespace

std::string nom_structure(const DonneesWifi& d) {
  // Falls back to "Mon Entreprise" when the structure has no nomOrganisme.
  return texte_ou(d.structure, "nomOrganisme", "Mon Entreprise");
}

Json nouvelle_session(const Json& compte, const std::string& jeton, const std::string& appareil,
                      std::uint64_t maintenant) {
  // Last activity starts equal to creation, and expiry is duree_session_ms later. With the
  // 86,400,000 ms the tests expect, a session opened at 1,000 expires at 86,401,000.
  return {{"token", jeton},
          {"compte_id", texte_ou(compte, "id")},
          {"identifiant", texte_ou(compte, "identifiant")},
          {"nom_complet", texte_ou(compte, "nom_complet")},
          {"role", texte_ou(compte, "role", "operateur")},
          {"device_label", appareil},
          {"cree_le_ms", maintenant},
          {"derniere_activite_ms", maintenant},
          {"expire_le_ms", maintenant + duree_session_ms},
          {"revoquee", false}};
}

ReponseHttp route_info(ContexteRoute& c) {
  const DonneesWifi& d = c.donnees;
  // Read-only, with no account or token check; mode_principal is always true here.
  return reponse_json(200, {{"app_nom", d.app_nom},
                            {"app_version", d.app_version},
                            {"mode_principal", true},
                            {"revision", d.revision},
                            {"structure_nom", nom_structure(d)}});
}

ReponseHttp route_salt(ContexteRoute& c) {
  // The identifiant comes from the query string, trimmed and lower-cased like the login body.
  const std::string identifiant =
      minuscules(commun::rogner_blancs(parametre_requete(c.requete.requete, "identifiant")));
  const Json* compte = compte_par_identifiant(c.donnees.comptes, identifiant);
  if (compte == nullptr)
    return reponse_erreur(404, "Identifiant collaborateur introuvable sur l'appareil maître.");
  // An unknown identifiant gives 404 and an inactive account 403, checked in that order.
  if (!est_vrai(*compte, "actif"))
    return reponse_erreur(403, "Ce compte a été révoqué par le Propriétaire.");
  return reponse_json(200, informations_connexion(*compte));
}

ReponseHttp route_login(ContexteRoute& c) {
  DonneesWifi& d = c.donnees;
  const Json corps = lire_corps_json(c.requete.corps);
  // Checks run in a fixed order, and each refusal returns before anything is changed: account,
  // active flag, PIN, password, then the first-access fields.
  Json* compte = compte_par_identifiant(d.comptes, identifiant_demande(corps));
  if (compte == nullptr)
    return reponse_erreur(401, "Identifiant introuvable sur l'appareil maître.");
  if (!est_vrai(*compte, "actif")) {
    return reponse_erreur(403, "Ce compte collaborateur a été révoqué par le Propriétaire.");
  }
  const std::string pin = texte_ou(corps, "pin_hash_hex");
  // An empty PIN is refused outright, so an account whose stored PIN hash is empty cannot be
  // entered with an empty one.
  if (pin.empty() || !commun::egal_temps_constant(pin, texte_ou(*compte, "pin_hash_hex"))) {
    return reponse_erreur(401, "Code PIN incorrect.");
  }
  const std::string mdp_compte = texte_ou(*compte, "mot_de_passe_hash_hex");
  // The password is only asked for when the account has a hash; without one, any value or none
  // passes.
  if (!mdp_compte.empty() &&
      !commun::egal_temps_constant(texte_ou(corps, "mot_de_passe_hash_hex"), mdp_compte)) {
    return reponse_erreur(401, "Mot de passe incorrect.");
  }
  if (est_vrai(*compte, "premier_acces")) {
    const std::string sel = texte_ou(corps, "nouveau_sel_hex");
    const std::string nouveau_pin = texte_ou(corps, "nouveau_pin_hash_hex");
    const std::string nouveau_mdp = texte_ou(corps, "nouveau_mdp_hash_hex");
    // All three new values must be present before any is written, so an incomplete first access
    // leaves the account and the invitations untouched.
    if (sel.empty() || nouveau_pin.empty() || nouveau_mdp.empty()) {
      return reponse_erreur(
          400,
          "Premier accès : vous devez définir votre nouveau mot de passe personnel (6+ "
          "caractères) et votre nouveau PIN à 6 chiffres.");
    }
    (*compte)["sel_hex"] = sel;
    (*compte)["pin_hash_hex"] = nouveau_pin;
    (*compte)["mot_de_passe_hash_hex"] = nouveau_mdp;
    (*compte)["premier_acces"] = false;
    // The new salt and hashes replace the old ones, premier_acces is cleared, and comptes_maj
    // marks the accounts as changed.
    d.comptes_maj = true;
  }
  // Invitations are consumed only once every check above has passed. The code is trimmed, and
  // every invitation with that code is marked, whichever account it names, since the loop does not
  // stop at the first.
  const std::string code(commun::rogner_blancs(texte_ou(corps, "code_invite")));
  if (!code.empty()) {
    for (Json& invitation : d.invitations) {
      const std::string* code_invitation = lire_texte(invitation, "code");
      if (code_invitation && *code_invitation == code) {
        invitation["statut"] = "consommee";
        d.invitations_maj = true;
      }
    }
  }
  return ouvrir_session(c, *compte, appareil_demande(corps));
}

void revoquer_sessions_du_jeton(DonneesWifi& d, std::string_view jeton) {
  // Every matching session is revoked, not just the first; sessions with an empty stored token are
  // skipped.
  for (Json& session : d.sessions) {
    const std::string* texte = lire_texte(session, "token");
    if (texte && !texte->empty() && commun::egal_temps_constant(*texte, jeton))
      session["revoquee"] = true;
  }
}

ReponseHttp route_logout(ContexteRoute& c) {
  revoquer_sessions_du_jeton(c.donnees, c.requete.jeton);
  // Saves even when no session matched, including when the request carried no token.
  enregistrer_etat_wifi(c.donnees, c.environnement.base_etat);
  return reponse_json(200, {{"ok", true}});
}

ReponseHttp route_rejoindre(ContexteRoute& c) {
  DonneesWifi& d = c.donnees;
  const Json corps = lire_corps_json(c.requete.corps);
  const std::uint64_t maintenant = c.maintenant;
  const std::string code(commun::rogner_blancs(texte_ou(corps, "code")));
  // The code is trimmed before the lookup, so " 123456 " finds "123456".
  Json* invitation = trouver_par_texte(d.invitations, "code", code);
  if (invitation == nullptr)
    return reponse_erreur(404, "Code d'invitation introuvable sur l'appareil maître.");
  const std::string statut = texte_ou(*invitation, "statut");
  // Used and cancelled invitations are refused without being changed.
  if (statut == "consommee") return reponse_erreur(400, "Cette invitation a déjà été utilisée.");
  if (statut == "annulee") return reponse_erreur(400, "Cette invitation a été annulée.");
  const auto expire = lire_entier(*invitation, "expire_le_ms");
  // An expiry of 0, or one not readable as an integer, means no limit. An expiry equal to now
  // still passes. One strictly in the past marks the invitation expiree before refusing, and that
  // is the only refusal here that edits it.
  if (expire && *expire != 0 && *expire < maintenant) {
    (*invitation)["statut"] = "expiree";
    d.invitations_maj = true;
    return reponse_erreur(
        400, "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.");
  }
  const std::string collaborateur_id = texte_ou(*invitation, "collaborateur_id");
  const std::string identifiant_invite = minuscules(texte_ou(*invitation, "identifiant"));
  Json* compte = nullptr;
  // The first account matching either the invitation's collaborateur_id or its lower-cased
  // identifiant is taken.
  for (Json& candidat : d.comptes) {
    const std::string* id = lire_texte(candidat, "id");
    const std::string* identifiant = lire_texte(candidat, "identifiant");
    if ((id && *id == collaborateur_id) ||
        (identifiant && minuscules(*identifiant) == identifiant_invite)) {
      compte = &candidat;
      break;
    }
  }
  if (compte == nullptr) return reponse_erreur(404, "Compte collaborateur associé introuvable.");
  if (!est_vrai(*compte, "actif"))
    return reponse_erreur(403, "Ce compte collaborateur a été révoqué.");
  (*invitation)["statut"] = "reservee";
  // The invitation is marked reservee only after the account checks pass, so those refusals leave
  // its status as it was; an invitation already reservee can be joined again.
  d.invitations_maj = true;

  const std::string appareil = appareil_demande(corps);
  // Either flag sends the collaborator to owner approval instead of the PIN path.
  if (est_vrai(*invitation, "express") || est_vrai(*compte, "express_wifi")) {
    // A fresh id is drawn each time but is only used when no request is pending for this code.
    std::string id = generer_id_demande(c.environnement.alea);
    Json* en_cours = nullptr;
    for (Json& demande : d.demandes) {
      if (texte_ou(demande, "code") == code && texte_ou(demande, "statut") == "en_attente") {
        en_cours = &demande;
        break;
      }
    }
    // A pending request for the same code is reused: its id is kept and only the device label is
    // updated, so repeated joins do not pile up requests. A request with any other status is not
    // reused.
    if (en_cours) {
      if (const std::string* existant = lire_texte(*en_cours, "id")) id = *existant;
      (*en_cours)["device_label"] = appareil;
    } else {
      Json demande = identite_compte(*compte);
      demande["id"] = id;
      demande["code"] = code;
      demande["collaborateur_id"] = texte_ou(*compte, "id");
      demande["device_label"] = appareil;
      demande["statut"] = "en_attente";
      demande["cree_le_ms"] = maintenant;
      d.demandes.push_back(std::move(demande));
    }
    Json reponse = identite_compte(*compte);
    reponse["attente_approbation"] = true;
    reponse["demande_id"] = id;
    reponse["ok"] = true;
    reponse["structure_nom"] = nom_structure(d);
    return reponse_json(200, reponse);
  }
  // Without approval, the answer gives what informations_connexion gives plus the account's
  // identity, enough for the device to hash the PIN and log in.
  Json reponse = informations_connexion(*compte);
  reponse.update(identite_compte(*compte));
  return reponse_json(200, reponse);
}

ReponseHttp route_statut_demande(ContexteRoute& c) {
  DonneesWifi& d = c.donnees;
  const std::string id(commun::rogner_blancs(parametre_requete(c.requete.requete, "demande_id")));
  const Json* demande = trouver_par_texte(d.demandes, "id", id);
  // Unknown ids and every status other than the three handled below share this 404.
  const ReponseHttp inconnue =
      reponse_erreur(404, "Demande expirée : saisissez à nouveau un code à 6 chiffres.");
  if (demande == nullptr) return inconnue;
  // A request without a statut counts as pending.
  const std::string statut = texte_ou(*demande, "statut", "en_attente");
  if (statut == "en_attente") return reponse_json(200, {{"ok", true}, {"statut", "en_attente"}});
  if (statut == "refusee") {
    return reponse_json(
        200, {{"erreur", "Le patron a refusé cette demande : rapprochez-vous de lui si besoin."},
              {"ok", false},
              {"statut", "refusee"}});
  }
  if (statut != "acceptee") return inconnue;
  // An accepted request still needs its account to exist and be active, else 403.
  const Json* compte = trouver_par_texte(d.comptes, "id", texte_ou(*demande, "collaborateur_id"));
  if (compte == nullptr || !est_vrai(*compte, "actif")) {
    return reponse_erreur(403, "Ce compte a été retiré par le patron.");
  }
  // The token and reconnect secret sent back are the ones stored on the request.
  return reponse_json(200, {{"compte", compte_public(*compte)},
                            {"ok", true},
                            {"reconnect_secret", texte_ou(*demande, "reconnect_secret")},
                            {"revision", d.revision},
                            {"statut", "acceptee"},
                            {"structure", d.structure},
                            {"token", texte_ou(*demande, "token")}});
}

ReponseHttp route_reconnexion(ContexteRoute& c) {
  const Json corps = lire_corps_json(c.requete.corps);
  Json* compte = compte_par_identifiant(c.donnees.comptes, identifiant_demande(corps));
  // Unknown and inactive accounts get the same refusal, which tells the device it was revoked.
  if (compte == nullptr || !est_vrai(*compte, "actif")) {
    return refus_reconnexion(
        "Votre session a été révoquée par le patron : demandez-lui une nouvelle invitation si "
        "besoin.");
  }
  const std::string secret = texte_ou(*compte, "reconnect_secret");
  // An empty stored secret never matches, and the sent secret is trimmed before comparison.
  if (secret.empty() || !commun::egal_temps_constant(
                            secret, commun::rogner_blancs(texte_ou(corps, "reconnect_secret")))) {
    return refus_reconnexion(
        "Votre session a été révoquée : saisissez un nouveau code à 6 chiffres.");
  }
  // The secret is left as it is and premier_acces is not looked at; a new session opens as for
  // login.
  return ouvrir_session(c, *compte, appareil_demande(corps));
}

}  // namespace talmor::lan
