#include "lan/service_wifi.h"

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
    freinage.attendre = [this](std::uint64_t ms) {
      attentes.push_back(ms);
      maintenant += ms;
    };
    routeur = construire_routeur_wifi({}, freinage);
  }

  int poster(const std::string& chemin, const Json& corps, const std::string& adresse) {
    RequeteWifi requete;
    requete.methode = "POST";
    requete.chemin = chemin;
    requete.corps = corps.dump();
    requete.adresse_pair = adresse;
    return routeur->repondre(requete, donnees, env).statut;
  }
};

TEST(FreinageRoutes, PinDevineRalentiParCompte) {
  BancFreinage banc;
  const Json faux = {{"identifiant", "awa"}, {"pin_hash_hex", "bb"}};
  // From a new address each time: the account alone holds them back.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(banc.poster("/api/wifi/login", faux, "10.0.0." + std::to_string(i)), 401);
  EXPECT_EQ(banc.attentes, (std::vector<std::uint64_t>{500, 1000}));
  // The right PIN waits its turn too, and gets the route's own answer.
  EXPECT_EQ(
      banc.poster("/api/wifi/login", {{"identifiant", " AWA"}, {"pin_hash_hex", "aa"}}, "10.0.0.9"),
      200);
  EXPECT_EQ(banc.attentes.back(), 2000u);
  // A success clears the account.
  banc.attentes.clear();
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
