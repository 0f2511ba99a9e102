// Test support for the LAN route bodies and commands: a state, a clock the test
// moves, a predictable random source and a state-file folder of its own,
// inside a folder no other test process shares.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "commun/essais/dossier_essai.h"
#include "lan/etat/environnement.h"
#include "lan/etat/etat.h"
#include "lan/http/http.h"
#include "lan/http/routage.h"

namespace talmor::lan::essai {

inline constexpr std::uint64_t kDebut = 1'700'000'000'000;

struct EtatWifiEssai {
  WifiRuntime runtime;
  DonneesWifi& d = runtime.donnees->valeur;
  std::uint64_t maintenant = kDebut;
  unsigned tirage = 0;
  EnvironnementWifi env;
  commun::essai::DossierEssai racine{"talmor-lan"};
  // Not made yet: a route that writes the state file makes it.
  std::filesystem::path dossier = racine / "etat";

  EtatWifiEssai() {
    env.horloge = [this] { return maintenant; };
    env.alea = [this](unsigned char* octets, std::size_t taille) {
      ++tirage;
      for (std::size_t i = 0; i < taille; ++i)
        octets[i] = static_cast<unsigned char>(tirage * 31 + i);
    };
    env.base_etat = dossier;
  }

  // Runs one route body as the router would, after its checks.
  ReponseHttp appeler(const CorpsRoute& route, RequeteWifi requete, const Json* compte = nullptr) {
    SessionVerifiee session{0, compte ? *compte : Json::object()};
    ContexteRoute contexte{d, requete, env, maintenant, compte ? &session : nullptr};
    return route(contexte);
  }

  ReponseHttp poster(const CorpsRoute& route, const Json& corps, const Json* compte = nullptr) {
    RequeteWifi requete;
    requete.methode = "POST";
    requete.corps = corps.dump();
    return appeler(route, std::move(requete), compte);
  }

  ReponseHttp lire(const CorpsRoute& route, const std::string& requete_brute) {
    RequeteWifi requete;
    requete.methode = "GET";
    requete.requete = requete_brute;
    return appeler(route, std::move(requete));
  }

  bool fichier_ecrit() const { return std::filesystem::exists(dossier); }
};

inline Json corps_json(const ReponseHttp& reponse) {
  std::string corps = reponse.corps;
  for (const auto& morceau : reponse.suite) corps += *morceau;
  return Json::parse(corps);
}

}  // namespace talmor::lan::essai
