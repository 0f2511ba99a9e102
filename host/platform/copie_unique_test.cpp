/*
 * Runs the single-copy lock on real folders: a second reservation asking the running copy to come
 * forward, a running copy that never answers, the release when the holder is destroyed, a stale
 * file at the socket's place, a folder too deep for a socket address, and a folder that cannot be
 * created.
 */
#include "host/platform/copie_unique.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <fstream>
#include <future>

#include "commun/essais/dossier_essai.h"

namespace talmor::host {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class CopieUnique : public testing::Test {
 protected:
  const commun::essai::DossierEssai racine_{"talmor-copie"};
  // The data folder sits two levels below the test root and does not exist yet, so each
  // reservation also has to create it.
  const fs::path dossier_ = racine_ / "donnees" / "com.talmor.terres-vives";
};

// The first reservation; fails the test when it is not the running copy.
CopiePrincipale reserver_premiere(const fs::path& dossier) {
  auto reservation = reserver_dossier_donnees(dossier);
  EXPECT_TRUE(reservation.ok()) << reservation.erreur();
  return std::get<CopiePrincipale>(std::move(reservation).valeur());
}

// Empty when the reservation failed, or when this call became the running copy itself.
std::optional<AutreCopieOuverte> autre_copie(const fs::path& dossier,
                                             std::chrono::milliseconds attente) {
  auto reservation = reserver_dossier_donnees(dossier, attente);
  if (!reservation.ok()) return std::nullopt;
  const auto* autre = std::get_if<AutreCopieOuverte>(&reservation.valeur());
  return autre ? std::optional(*autre) : std::nullopt;
}

TEST_F(CopieUnique, LaSecondeDemandeLePremierPlanALaCopieEnCours) {
  CopiePrincipale premiere = reserver_premiere(dossier_);
  ASSERT_GE(premiere.ecoute(), 0);
  // The second copy runs on another thread because it blocks while waiting for the answer, while
  // this thread plays the running copy.
  auto seconde = std::async(std::launch::async, [this] { return autre_copie(dossier_, 10s); });
  int montrees = 0;
  // The running copy's event loop, reduced to the socket it watches.
  while (seconde.wait_for(0s) != std::future_status::ready) {
    pollfd attente{premiere.ecoute(), POLLIN, 0};
    // The second copy connects once, so servir_demandes runs montrer exactly once.
    if (poll(&attente, 1, 50) == 1) premiere.servir_demandes([&montrees] { ++montrees; });
  }
  const auto resultat = seconde.get();
  ASSERT_TRUE(resultat.has_value());
  EXPECT_TRUE(resultat->au_premier_plan);
  EXPECT_EQ(montrees, 1);
}

TEST_F(CopieUnique, UneCopieQuiNeRepondPasEstTouteDeMemeOuverte) {
  CopiePrincipale premiere = reserver_premiere(dossier_);
  // Nobody serves the socket: the connection is accepted by the listen queue, but no byte arrives,
  // so after 300 ms the second copy is told another copy runs, though not that it was shown.
  const auto resultat = autre_copie(dossier_, 300ms);
  ASSERT_TRUE(resultat.has_value());
  EXPECT_FALSE(resultat->au_premier_plan);
}

TEST_F(CopieUnique, LeDossierSeLibereQuandLaCopieSeTermine) {
  { CopiePrincipale premiere = reserver_premiere(dossier_); }
  CopiePrincipale suivante = reserver_premiere(dossier_);
  EXPECT_GE(suivante.ecoute(), 0);
}

TEST_F(CopieUnique, UnSocketLaisseParUneCopieTueeEstRemplace) {
  fs::create_directories(dossier_);
  // A plain file where the socket goes, as a killed copy would leave it; it must be unlinked
  // before the bind can succeed.
  std::ofstream(dossier_ / "copie-en-cours.socket") << "reste";
  CopiePrincipale premiere = reserver_premiere(dossier_);
  EXPECT_GE(premiere.ecoute(), 0);
  EXPECT_TRUE(fs::is_socket(dossier_ / "copie-en-cours.socket"));
}

TEST_F(CopieUnique, UnDossierTropLongPourUnSocketGardeLeVerrou) {
  // A 120-character name makes the socket path longer than sun_path holds. The lock is taken
  // without a socket, and the second copy cannot connect.
  const fs::path profond = dossier_ / std::string(120, 'd');
  CopiePrincipale premiere = reserver_premiere(profond);
  EXPECT_EQ(premiere.ecoute(), -1);
  const auto resultat = autre_copie(profond, 300ms);
  ASSERT_TRUE(resultat.has_value());
  EXPECT_FALSE(resultat->au_premier_plan);
}

TEST_F(CopieUnique, UnDossierImpossibleACreerDonneUnePhraseFrancaise) {
  // A file in place of a folder makes the creation fail with a not-a-directory error, reported in
  // the French sentence.
  std::ofstream(racine_ / "fichier") << "pas un dossier";
  const auto reservation = reserver_dossier_donnees(racine_ / "fichier" / "donnees");
  ASSERT_FALSE(reservation.ok());
  EXPECT_EQ(reservation.erreur(), "Dossier de données inaccessible : Not a directory (code 20)");
}

}  // namespace
}  // namespace talmor::host
