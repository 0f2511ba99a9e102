/*
 * Checks the state's defaults before any snapshot, and how VieServeur counts threads and ends them
 * on a new generation, a stop, a quit or a move.
 */
#include "lan/etat/etat.h"

#include <gtest/gtest.h>

#include <utility>

namespace talmor::lan {
namespace {

TEST(DonneesWifiTest, ValeursAvantLePremierInstantane) {
  WifiRuntime runtime;
  const DonneesWifi& d = runtime.donnees->valeur;
  EXPECT_FALSE(runtime.actif->load());
  EXPECT_EQ(d.app_nom, "TALMOR");
  EXPECT_EQ(d.app_version, "1.2.0");
  EXPECT_EQ(d.identifiant_paquet, "com.talmor.app");
  EXPECT_EQ(d.ip, "127.0.0.1");
  EXPECT_EQ(d.port, 47820);
  EXPECT_EQ(d.revision, 1u);
  EXPECT_TRUE(d.structure.is_object() && d.tables.is_object());
}

TEST(VieServeurTest, UneGenerationSeTermineAuRedemarrageOuALArret) {
  WifiRuntime runtime;
  runtime.actif->store(true);
  {
    VieServeur vie(runtime.actif, runtime.cycle, 0);
    VieServeur copie = vie;
    // The copy counts on its own, so two threads are counted.
    EXPECT_EQ(runtime.cycle->fils_en_cours, 2);
    EXPECT_TRUE(vie.continuer());
    // A newer generation number ends the threads of generation 0.
    runtime.cycle->generation = 1;
    EXPECT_FALSE(vie.continuer());
    VieServeur suivante(runtime.actif, runtime.cycle, 1);
    EXPECT_TRUE(suivante.continuer());
    runtime.actif->store(false);
    EXPECT_FALSE(suivante.continuer());
  }
  // Leaving the block destroyed all three, bringing the count back to zero.
  EXPECT_EQ(runtime.cycle->fils_en_cours, 0);
}

TEST(VieServeurTest, UnFilQuiQuitteNeComptePlusEtUnDeplacementCompteUneFois) {
  WifiRuntime runtime;
  runtime.actif->store(true);
  VieServeur vie(runtime.actif, runtime.cycle, 0);
  VieServeur deplacee = std::move(vie);
  // The moved-from value no longer counts, so the move leaves one thread.
  EXPECT_EQ(runtime.cycle->fils_en_cours, 1);
  EXPECT_TRUE(deplacee.continuer());
  deplacee.quitter();
  EXPECT_EQ(runtime.cycle->fils_en_cours, 0);
  EXPECT_FALSE(deplacee.continuer()) << "la génération court encore, mais plus pour ce fil";
  // A second quit must not take the count below zero.
  deplacee.quitter();
  EXPECT_EQ(runtime.cycle->fils_en_cours, 0);
}

}  // namespace
}  // namespace talmor::lan
