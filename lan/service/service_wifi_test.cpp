#include "lan/service/service_wifi.h"

#include <gtest/gtest.h>

namespace talmor::lan {
namespace {

// The router as the program builds it, with a clock that the waits move and
// the waits recorded instead of slept.
struct BancFreinage {
  DonneesVerrouillees donnees;
  EnvironnementWifi env;
  std::uint64_t maintenant = 1'700'000'000'000;
  std::vector<std::uint64_t> attentes;
  std::shared_ptr<RouteurWifi> routeur;

  BancFreinage() {
    donnees.valeur.comptes = {
        {{"id", "c1"}, {"identifiant", "awa"}, {"actif", true}, {"pin_hash_hex", "aa"}}};
    donnees.valeur.invitations = {{{"code", "123456"}, {"collaborateur_id", "c1"}}};
    env.horloge = [this] { return maintenant; };
    FreinageRoutes freinage;
    freinage.horloge = env.horloge;
    routeur = construire_routeur_wifi({}, freinage);
  }

  int poster(const std::string& chemin, const Json& corps, const std::string& adresse) {
    RequeteWifi requete;
    requete.methode = "POST";
    requete.chemin = chemin;
    requete.corps = corps.dump();
    requete.adresse_pair = adresse;
    // The server lets the wait pass before it asks for the answer.
    if (const std::uint64_t attente = routeur->attente_avant(requete); attente > 0) {
      attentes.push_back(attente);
      maintenant += attente;
    }
    return routeur->repondre(requete, donnees, env).statut;
  }
};

TEST(FreinageRoutes, PinDevineRalentiParCompte) {
  BancFreinage banc;
  const Json faux = {{"identifiant", "awa"}, {"pin_hash_hex", "bb"}};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(banc.poster("/api/wifi/login", faux, "10.0.0.1"), 401);
  EXPECT_EQ(banc.attentes, (std::vector<std::uint64_t>{500, 1000}));
  // Moving to another address helps a guesser only for its first try: once
  // it has failed there, the account's slots hold it back too.
  banc.attentes.clear();
  EXPECT_EQ(banc.poster("/api/wifi/login", faux, "10.0.0.2"), 401);
  EXPECT_EQ(banc.poster("/api/wifi/login", faux, "10.0.0.2"), 401);
  EXPECT_EQ(banc.attentes, (std::vector<std::uint64_t>{4000}));
  // The right PIN from an address that never failed waits for nobody.
  banc.attentes.clear();
  EXPECT_EQ(
      banc.poster("/api/wifi/login", {{"identifiant", " AWA"}, {"pin_hash_hex", "aa"}}, "10.0.0.9"),
      200);
  EXPECT_TRUE(banc.attentes.empty());
  // A success clears the account.
  EXPECT_EQ(banc.poster("/api/wifi/reconnexion", {{"identifiant", "awa"}}, "10.0.0.30"), 401);
  EXPECT_TRUE(banc.attentes.empty());
}

TEST(FreinageRoutes, CodesDInvitationDevinesParAdresse) {
  BancFreinage banc;
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(banc.poster("/api/wifi/rejoindre", {{"code", "000000"}}, "10.0.0.9"), 404);
  EXPECT_EQ(banc.attentes, (std::vector<std::uint64_t>{500}));
  EXPECT_EQ(banc.poster("/api/wifi/rejoindre", {{"code", "123456"}}, "10.0.0.12"), 200);
  EXPECT_EQ(banc.attentes.size(), 1u);
}

}  // namespace
}  // namespace talmor::lan
