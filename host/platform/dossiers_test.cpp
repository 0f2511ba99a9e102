/*
 * Checks the folder lookups against the variables held by the environment fixture, then their
 * fallbacks.
 */
#include "host/platform/dossiers.h"

#include <gtest/gtest.h>

#include "host/essais/environnement_essai.h"

namespace talmor::host {
namespace {

class Dossiers : public testing::Test {
 protected:
  EnvironnementEssai env_;
};

// The fixture's own settings must come back unchanged.
TEST_F(Dossiers, LisentLesVariablesDeLEnvironnement) {
  EXPECT_EQ(dossier_profil(), env_.profil());
  EXPECT_EQ(dossier_donnees_locales(), env_.donnees());
  EXPECT_EQ(dossier_temporaire(), env_.temporaire());
}

TEST_F(Dossiers, DonneesLocalesSansXdgSontSousLeProfil) {
  env_.definir("XDG_DATA_HOME", std::nullopt);
  EXPECT_EQ(dossier_donnees_locales(), env_.profil() / ".local" / "share");
  // A relative value counts as missing, so the profile fallback is used.
  env_.definir("XDG_DATA_HOME", "relatif/donnees");
  EXPECT_EQ(dossier_donnees_locales(), env_.profil() / ".local" / "share");
}

TEST_F(Dossiers, UneVariableVideOuNonUtf8CompteCommeAbsente) {
  // Invalid UTF-8 in HOME removes the profile. With XDG_DATA_HOME empty, the data folder then has
  // no fallback left, while TMPDIR falls back to /tmp.
  env_.definir("HOME", "/home/\xFF");
  env_.definir("XDG_DATA_HOME", "");
  env_.definir("TMPDIR", std::nullopt);
  EXPECT_EQ(dossier_profil(), std::nullopt);
  EXPECT_EQ(dossier_donnees_locales(), std::nullopt);
  EXPECT_EQ(dossier_temporaire(), "/tmp");
}

}  // namespace
}  // namespace talmor::host
