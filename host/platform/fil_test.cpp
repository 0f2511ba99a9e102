/*
 * Checks that executer_sur_fil runs its work on a thread other than the caller's, with at least
 * the 8 MiB stack asked for, and waits for it; and that a stack size that cannot be reserved makes
 * creation fail with a non-empty system reason, the work never running.
 */
#include "host/platform/fil.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <limits>

namespace talmor::host {
namespace {

TEST(ExecuterSurFil, LeTravailTourneSurUnFilALaPileDemandeeEtEstAttendu) {
  constexpr std::size_t huit_mio = 8 * 1024 * 1024;
  std::size_t pile = 0;
  bool autre_fil = false;
  const pthread_t appelant = pthread_self();
  const auto fait = executer_sur_fil(huit_mio, [&] {
    pthread_attr_t attributs;
    pthread_getattr_np(pthread_self(), &attributs);
    pthread_attr_getstacksize(&attributs, &pile);
    pthread_attr_destroy(&attributs);
    autre_fil = !pthread_equal(appelant, pthread_self());
  });
  ASSERT_TRUE(fait.ok());
  EXPECT_TRUE(autre_fil);
  // The stack read back may be rounded up by the system, hence at least, not equal.
  EXPECT_GE(pile, huit_mio);
}

TEST(ExecuterSurFil, UnePileImpossibleDonneLaRaisonDuSysteme) {
  bool execute = false;
  const auto fait =
      executer_sur_fil(std::numeric_limits<std::size_t>::max() / 2, [&] { execute = true; });
  ASSERT_FALSE(fait.ok());
  EXPECT_FALSE(fait.erreur().empty());
  EXPECT_FALSE(execute);
}

}  // namespace
}  // namespace talmor::host
