/*
 * Freezes the clock of the shared DOS machine and checks that today's date and time are read from
 * it in packed form.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "platform/dos/dos.h"
#include "shared/dates.h"

namespace lx {
namespace {

TEST(Dates, TodayAndNowComeFromTheDosClock) {
  std::tm moment{};
  moment.tm_year = 94;
  moment.tm_mon = 0;
  moment.tm_mday = 1;
  moment.tm_hour = 13;
  moment.tm_min = 45;
  moment.tm_sec = 31;
  dos::machineDos().clock().freeze(moment);
  EXPECT_EQ(DateToStr(TodayPacked(), dt_DayOfWeek | dt_Year), "Sa 01.01.94");
  // Packed time holds seconds in steps of two, so 31 reads as 30.
  EXPECT_EQ(TimeToStrSec(NowPacked()), "13:45:30");
  dos::machineDos().clock().freeze(std::nullopt);
}

}  // namespace
}  // namespace lx
