/*
 * Checks the ISO form at the epoch, at a time with small fields, and at a leap day's last
 * millisecond.
 */
#include "lan/etat/environnement.h"

#include <gtest/gtest.h>

namespace talmor::lan {
namespace {

TEST(HorlogeTest, HorodatageIsoUtc) {
  EXPECT_EQ(horodatage_iso_utc(0), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(horodatage_iso_utc(1'709'622'489'010), "2024-03-05T07:08:09.010Z");
  EXPECT_EQ(horodatage_iso_utc(951'868'799'999), "2000-02-29T23:59:59.999Z");
}

}  // namespace
}  // namespace talmor::lan
