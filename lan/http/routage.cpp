/*
 * Picks the single answer to a request that has already been read, and checks the session token of
 * guarded routes. `repondre` tries, in order: "OPTIONS", a registered route, the page handler for
 * "GET"/"HEAD", then 405. A matched route runs under `donnees.verrou`, taking it either blocking
 * or by a try. After the lock is released, the route's brake sees the answer.
 * `verifier_session_wifi` works on the locked `DonneesWifi` and may write to the matched session:
 * it marks a session revoked on failure and refreshes its activity time on success.
 */
#include "lan/http/routage.h"

#include <mutex>

#include "commun/texte.h"
#include "lan/etat/lecture_json.h"
#include "lan/etat/sessions.h"

namespace talmor::lan {

void RouteurWifi::enregistrer(RouteWifi route) { routes_.push_back(std::move(route)); }

void RouteurWifi::definir_pages(GestionnairePages pages) { pages_ = std::move(pages); }

// Linear scan with exact, case-sensitive comparison of path and method; when two routes share
// both, the first one registered wins.
const RouteWifi* RouteurWifi::trouver(const RequeteWifi& requete) const {
  for (const RouteWifi& route : routes_) {
    if (route.chemin == requete.chemin && route.methode == requete.methode) return &route;
  }
  return nullptr;
}

// "OPTIONS" is answered before any route lookup in `repondre`, so it never reserves a brake slot
// even if a route is registered under that method.
std::uint64_t RouteurWifi::attente_avant(const RequeteWifi& requete) const {
  const RouteWifi* route = requete.methode == "OPTIONS" ? nullptr : trouver(requete);
  return route && route->frein.reserver ? route->frein.reserver(requete) : 0;
}

ReponseHttp RouteurWifi::repondre(const RequeteWifi& requete, DonneesVerrouillees& donnees,
                                  const EnvironnementWifi& environnement) const {
  return *repondre(requete, donnees, environnement, true);
}

std::optional<ReponseHttp> RouteurWifi::repondre_sans_attendre(
    const RequeteWifi& requete, DonneesVerrouillees& donnees,
    const EnvironnementWifi& environnement) const {
  return repondre(requete, donnees, environnement, false);
}

std::optional<ReponseHttp> RouteurWifi::repondre(const RequeteWifi& requete,
                                                 DonneesVerrouillees& donnees,
                                                 const EnvironnementWifi& environnement,
                                                 bool attendre_verrou) const {
  if (requete.methode == "OPTIONS") return reponse_texte(204, "");
  try {
    if (const RouteWifi* route = trouver(requete)) {
      // Deferred so one lock object serves both the blocking call and the non-blocking try; its
      // destructor also releases the lock when the body throws.
      std::unique_lock verrou(donnees.verrou, std::defer_lock);
      if (attendre_verrou) {
        verrou.lock();
      } else if (!verrou.try_lock()) {
        // Gives up before the clock, session check, body or brake have run, so a retry starts from
        // nothing.
        return std::nullopt;
      }
      // The session result lives inside this lambda, so `contexte.session` points at it only while
      // the body runs.
      ReponseHttp reponse = [&]() -> ReponseHttp {
        const std::uint64_t maintenant = environnement.horloge();
        ContexteRoute contexte{donnees.valeur, requete, environnement, maintenant, nullptr};
        if (route->controle == ControleSession::sans) return route->corps(contexte);
        auto session = verifier_session_wifi(donnees.valeur, requete.jeton, maintenant);
        if (!session.ok()) return reponse_erreur(401, session.erreur());
        contexte.session = &session.valeur();
        return route->corps(contexte);
      }();
      // Released before `noter`, so the brake never runs under the state lock.
      verrou.unlock();
      if (route->frein.noter) route->frein.noter(requete, reponse);
      return reponse;
    }
    // Only unmatched "GET" and "HEAD" reach the pages; any other unmatched method leaves the try
    // block and gets 405.
    if (requete.methode == "GET" || requete.methode == "HEAD") {
      if (pages_) return pages_(requete);
      return reponse_texte(404, "Not Found");
    }
  } catch (...) {
    // Covers throws from the session check, the body, `noter` and the page handler alike; the lock
    // has already been released by then.
    return reponse_erreur(500, "Erreur interne du serveur Wi-Fi : la demande n'a pas abouti.");
  }
  return reponse_texte(405, "Method Not Allowed");
}

namespace {

// The mark is stored in the shared data, so the next check of the same token stops early with the
// "révoquée" message.
Resultat<SessionVerifiee> revoquer(Json& session, std::string message) {
  session["revoquee"] = true;
  return Erreur{std::move(message)};
}

}  // namespace

// Only the first session whose token matches decides; the comparison takes the same time whatever
// the match. Checks run in a fixed order: revoked, absolute expiry, idleness, the account's
// existence, then whether it is active.
Resultat<SessionVerifiee> verifier_session_wifi(DonneesWifi& donnees, std::string_view jeton,
                                                std::uint64_t maintenant) {
  if (jeton.empty()) return Erreur{"Jeton de session manquant."};
  for (std::size_t position = 0; position < donnees.sessions.size(); ++position) {
    Json& session = donnees.sessions[position];
    const std::string* jeton_session = lire_texte(session, "token");
    if (!jeton_session || !commun::egal_temps_constant(*jeton_session, jeton)) continue;

    if (est_vrai(session, "revoquee")) return Erreur{"Session révoquée par le Propriétaire."};
    // A session that has reached its expiry time exactly still passes. A missing expiry reads as
    // 0, so the session is expired.
    if (lire_entier(session, "expire_le_ms").value_or(0) < maintenant) {
      return revoquer(session, "Session expirée (durée maximale de 24 heures atteinte).");
    }
    const auto activite = lire_entier(session, "derniere_activite_ms");
    const std::uint64_t inactivite =
        !activite ? maintenant : (*activite > maintenant ? 0 : maintenant - *activite);
    if (inactivite > inactivite_max_ms) {
      return revoquer(session, "Session expirée après 5 minutes d'inactivité.");
    }
    const std::string* compte_id = lire_texte(session, "compte_id");
    const Json* compte =
        trouver_par_texte(donnees.comptes, "id", compte_id ? *compte_id : std::string_view{});
    // A missing account returns an error but leaves the session unrevoked.
    if (!compte) return Erreur{"Compte collaborateur introuvable."};
    if (!est_vrai(*compte, "actif")) {
      return revoquer(session, "Ce compte a été révoqué par le Propriétaire.");
    }
    // Refreshed only on success; the returned account is a copy.
    session["derniere_activite_ms"] = maintenant;
    return SessionVerifiee{position, *compte};
  }
  return Erreur{"Session inconnue ou expirée."};
}

// A value that is not an object comes back unchanged. Erasing a key that is absent does nothing.
Json compte_public(const Json& compte) {
  Json copie = compte;
  if (copie.is_object()) {
    for (const char* secret :
         {"sel_hex", "pin_hash_hex", "mot_de_passe_hash_hex", "reconnect_secret"}) {
      copie.erase(secret);
    }
  }
  return copie;
}

}  // namespace talmor::lan
