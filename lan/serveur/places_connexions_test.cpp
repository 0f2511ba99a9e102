#include "lan/serveur/places_connexions.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>

namespace talmor::lan {
namespace {

using std::chrono::milliseconds;

const Instant t0{};

// A book shared by two loops that count their wake-ups.
struct DeuxBoucles {
  DeuxBoucles(std::size_t max, std::size_t par_adresse) : places(max, par_adresse) {
    for (int& r : reveils) places.inscrire_boucle([&r] { ++r; });
  }
  // A connection accepted on `boucle`; nothing when it was refused.
  std::optional<std::uint64_t> accepter(std::size_t boucle, const std::string& ip,
                                        Instant quand = t0) {
    if (!places.reserver(boucle, quand).tenue) return std::nullopt;
    return places.occuper(boucle, ip, quand);
  }
  PlacesConnexions places;
  std::array<int, 2> reveils{};
};

TEST(PlacesConnexions, LaLimiteParAdresseVautPourToutesLesBoucles) {
  DeuxBoucles b(100, 3);
  const auto premiere = b.accepter(0, "10.0.0.2");
  ASSERT_TRUE(premiere);
  ASSERT_TRUE(b.accepter(1, "10.0.0.2"));
  ASSERT_TRUE(b.accepter(0, "10.0.0.2"));
  ASSERT_TRUE(b.accepter(1, "10.0.0.9"));
  EXPECT_TRUE(b.places.relever(0).a_fermer.empty());

  // The fourth from that address, on the other loop, takes the oldest's place.
  ASSERT_TRUE(b.accepter(1, "10.0.0.2"));
  EXPECT_EQ(b.places.relever(0).a_fermer, std::vector<std::uint64_t>{*premiere});
  EXPECT_EQ(b.reveils[0], 1);
  EXPECT_TRUE(b.places.relever(1).a_fermer.empty());
  // Its last bytes came meanwhile: it is closed all the same, and counted once.
  EXPECT_FALSE(b.places.fin_lecture(*premiere));
  b.places.liberer(*premiere);
  ASSERT_TRUE(b.accepter(0, "10.0.0.2"));
  EXPECT_EQ(b.places.relever(1).a_fermer.size(), 1u) << "toujours 3 pour cette adresse";
}

TEST(PlacesConnexions, UneAdresseAuPlafondSansLectureRefuseLaNouvelle) {
  DeuxBoucles b(100, 2);
  for (std::size_t boucle : {0u, 1u}) {
    const auto numero = b.accepter(boucle, "10.0.0.2");
    ASSERT_TRUE(numero);
    EXPECT_TRUE(b.places.fin_lecture(*numero));
  }
  EXPECT_FALSE(b.accepter(0, "10.0.0.2"));
  EXPECT_TRUE(b.places.relever(0).a_fermer.empty());
  EXPECT_TRUE(b.places.relever(1).a_fermer.empty());
  EXPECT_TRUE(b.accepter(0, "10.0.0.3")) << "la place refusée n'est pas gardée";
}

TEST(PlacesConnexions, ServeurPleinLaPlusAncienneEnLectureCedeApresUneSeconde) {
  DeuxBoucles b(2, 100);
  const auto ancienne = b.accepter(0, "10.0.0.2", t0);
  ASSERT_TRUE(ancienne);
  ASSERT_TRUE(b.accepter(1, "10.0.0.3", t0 + milliseconds(200)));

  const auto tot = b.places.reserver(1, t0 + milliseconds(500));
  EXPECT_FALSE(tot.tenue);
  EXPECT_EQ(tot.reprise, t0 + milliseconds(1000));
  // Held while no connection came: let go, and nobody gave a place for nothing.
  ASSERT_TRUE(b.places.reserver(1, t0 + milliseconds(1000)).tenue);
  b.places.annuler_reservation();
  EXPECT_TRUE(b.places.relever(0).a_fermer.empty());
  EXPECT_TRUE(b.accepter(1, "10.0.0.4", t0 + milliseconds(1000)));
  EXPECT_EQ(b.places.relever(0).a_fermer, std::vector<std::uint64_t>{*ancienne});
}

// One new connection wakes every loop of a full server: each holds a place, but
// only the loop that accepts it takes one, from the oldest; the next oldest stays.
TEST(PlacesConnexions, ServeurPleinUneSeuleCedePourUneSeuleNouvelle) {
  DeuxBoucles b(2, 100);
  const auto ancienne = b.accepter(0, "10.0.0.2", t0);
  const auto suivante = b.accepter(0, "10.0.0.3", t0 + milliseconds(10));
  ASSERT_TRUE(ancienne && suivante);
  const Instant echeance = t0 + milliseconds(1100);
  ASSERT_TRUE(b.places.reserver(0, echeance).tenue);
  ASSERT_TRUE(b.places.reserver(1, echeance).tenue);
  EXPECT_TRUE(b.places.occuper(1, "10.0.0.4", echeance));
  b.places.annuler_reservation();
  EXPECT_EQ(b.places.relever(0).a_fermer, std::vector<std::uint64_t>{*ancienne});
  EXPECT_TRUE(b.places.fin_lecture(*suivante)) << "la suivante garde sa place";
}

// The held place's giver stopped reading meanwhile, and no other has read for a
// second: the new connection is refused rather than the server going past its limit.
TEST(PlacesConnexions, ServeurPleinSansCedanteAuMomentDOccuperRefuseLaNouvelle) {
  DeuxBoucles b(2, 100);
  const auto ancienne = b.accepter(0, "10.0.0.2", t0);
  ASSERT_TRUE(ancienne);
  ASSERT_TRUE(b.accepter(1, "10.0.0.3", t0 + milliseconds(900)));
  ASSERT_TRUE(b.places.reserver(0, t0 + milliseconds(1000)).tenue);
  ASSERT_TRUE(b.places.fin_lecture(*ancienne));
  EXPECT_FALSE(b.places.occuper(0, "10.0.0.4", t0 + milliseconds(1000)));
  EXPECT_TRUE(b.places.relever(1).a_fermer.empty());
  b.places.liberer(*ancienne);
  EXPECT_TRUE(b.accepter(0, "10.0.0.4", t0 + milliseconds(1000)));
}

TEST(PlacesConnexions, ServeurPleinSansLectureAttendUnePlaceLibereeAilleurs) {
  DeuxBoucles b(2, 100);
  std::vector<std::uint64_t> occupees;
  for (std::size_t boucle : {0u, 1u}) {
    occupees.push_back(*b.accepter(boucle, "10.0.0.2"));
    ASSERT_TRUE(b.places.fin_lecture(occupees.back()));
  }
  const auto attente = b.places.reserver(0, t0 + std::chrono::seconds(10));
  EXPECT_FALSE(attente.tenue);
  EXPECT_FALSE(attente.reprise) << "rien à céder : seule une fermeture libère";
  EXPECT_FALSE(b.places.relever(0).place_liberee);

  // A connection of the other loop ends: the waiting loop is woken and told.
  b.places.liberer(occupees[1]);
  EXPECT_EQ(b.reveils[0], 1);
  EXPECT_TRUE(b.places.relever(0).place_liberee);
  EXPECT_EQ(b.reveils[1], 0);
  EXPECT_TRUE(b.accepter(0, "10.0.0.2"));
}

}  // namespace
}  // namespace talmor::lan
