#include "lan/routes/freinage.h"

#include <gtest/gtest.h>

namespace talmor::lan {
namespace {

const ReglesFreinage kRegles{3, 500, 4000, 60'000};

TEST(Freinage, DelaiQuiDoubleApresLesEssaisLibres) {
  Freinage freinage(kRegles);
  const std::vector<std::string> cles = {"ip:10.0.0.5", "compte:awa"};
  const std::vector<std::string> comptes = {"compte:awa"};
  std::uint64_t t = 1'000'000;
  std::vector<std::uint64_t> attentes;
  for (int i = 0; i < 8; ++i) {
    const std::uint64_t attente = freinage.reserver("ip:10.0.0.5", comptes, t);
    attentes.push_back(attente);
    t += attente;
    freinage.noter(cles, true, t);
  }
  EXPECT_EQ(attentes, (std::vector<std::uint64_t>{0, 0, 0, 500, 1000, 2000, 4000, 4000}));
  // A success clears the keys.
  freinage.noter(cles, false, t);
  EXPECT_EQ(freinage.reserver("ip:10.0.0.5", comptes, t), 0u);
}

TEST(Freinage, EssaisParallelesEspacesEtClesSeparees) {
  Freinage freinage(kRegles);
  for (int i = 0; i < 4; ++i) freinage.noter({"ip:a"}, true, 0);
  // Guesses sent together each get their own later slot.
  EXPECT_EQ(freinage.reserver("ip:a", {}, 0), 1000u);
  EXPECT_EQ(freinage.reserver("ip:a", {}, 0), 2000u);
  EXPECT_EQ(freinage.reserver("ip:b", {""}, 0), 0u);
  EXPECT_EQ(freinage.reserver("ip:a", {"compte:sans-echec"}, 0), 3000u);
}

TEST(Freinage, UneRafaleNAttendJamaisPlusQueLeDelaiMaximal) {
  Freinage freinage(kRegles);
  for (int i = 0; i < 10; ++i) freinage.noter({"compte:awa"}, true, 0);
  std::uint64_t plus_longue = 0;
  for (int i = 0; i < 64; ++i)
    plus_longue = std::max(plus_longue, freinage.reserver("", {"compte:awa"}, 0));
  EXPECT_EQ(plus_longue, kRegles.delai_max_ms);
}

TEST(Freinage, OublieLesClesAnciennes) {
  Freinage freinage(kRegles);
  for (int i = 0; i < 5; ++i) freinage.noter({"ip:a"}, true, 0);
  EXPECT_GT(freinage.reserver("ip:a", {}, 10), 0u);
  EXPECT_EQ(freinage.reserver("ip:a", {}, 200'000), 0u);
}

TEST(Freinage, LesEchecsDUnCompteNeRetiennentQueLesAdressesFautives) {
  Freinage freinage(kRegles);
  for (int i = 0; i < 8; ++i) freinage.noter({"ip:pirate", "compte:awa"}, true, 0);
  // The account's own user, from an address that never failed: no wait, and
  // the guesser's slots do not move earlier.
  EXPECT_EQ(freinage.reserver("ip:bureau", {"compte:awa"}, 0), 0u);
  EXPECT_EQ(freinage.reserver("ip:pirate", {"compte:awa"}, 0), kRegles.delai_max_ms);
  // One failure of its own, and the account's slots apply to that address too.
  freinage.noter({"ip:voisin"}, true, 0);
  EXPECT_EQ(freinage.reserver("ip:voisin", {"compte:awa"}, 0), kRegles.delai_max_ms);
}

}  // namespace
}  // namespace talmor::lan
