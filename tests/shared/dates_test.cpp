/*
 * Checks the packed date and time words, their text forms and the conversions to day numbers and
 * calendar fields. Packed years count from 1980, so year 14 is 1994, while SecondsToFields counts
 * from 1900. Damaged or out-of-range input has to give a bounded result and never an overrun.
 */
#include "shared/dates.h"

#include <gtest/gtest.h>

#include "shared/cp437.h"

namespace lx {
namespace {

using namespace lx::literals;

const Word kNewYear94 = PackDate(1, 1, 14);

TEST(Dates, TextForms) {
  EXPECT_EQ(DateToStr(kNewYear94, dt_DayOfWeek | dt_Year), "Sa 01.01.94");
  EXPECT_EQ(DateToStr(kNewYear94, dt_DayOfWeek | dt_Year | dt_LongDay), "Samstag 01.01.94");
  EXPECT_EQ(DateToStr(kNewYear94, 0), "01.01.");
  EXPECT_EQ(DateToStr(kNewYear94, dt_DayOfWeek), "Sa 01.01.");
  EXPECT_EQ(DateToStr(PackDate(29, 2, 20), dt_Year), "29.02.00");
  EXPECT_EQ(DateToStr(PackDate(3, 10, 27), dt_DayOfWeek | dt_LongDay | dt_Year),
            "Mittwoch 03.10.07");
  EXPECT_EQ(TimeToStr(PackTime(9, 5, 58)), "09:05");
  EXPECT_EQ(TimeToStrSec(PackTime(9, 5, 58)), "09:05:58");
  // All bits set mean 31 hours, 63 minutes and 31 two-second steps, which is 62 seconds.
  EXPECT_EQ(TimeToStrSec(0xFFFF), "31:63:62");  // damaged stamps stay two digits each
  EXPECT_EQ(DateToStr(0xFFFF, 7).size(), 16u);
  EXPECT_EQ(MonthShort(3), "MÄR"_cp);
  EXPECT_EQ(MonthName(3), "März"_cp);
  EXPECT_EQ(MonthName(0), "Januar");
  EXPECT_EQ(WeekDayName(TWochenTag::wtSo), "Sonntag");
  EXPECT_EQ(WeekDayShort(TWochenTag::wtMo), "Mo");
}

TEST(Dates, Unpack) {
  DateTimeParts p = UnpackDateTime(PackDate(24, 12, 16), PackTime(18, 30, 7));
  EXPECT_EQ(p.years1980, 16);
  EXPECT_EQ(p.month, 12);
  EXPECT_EQ(p.day, 24);
  EXPECT_EQ(p.hours, 18);
  EXPECT_EQ(p.minutes, 30);
  // Seconds are packed in steps of two, so 7 is stored as 3 and comes back as 6.
  EXPECT_EQ(p.seconds, 6);
}

TEST(Dates, WeekdaysAndMonthLengths) {
  EXPECT_EQ(WeekDayOf(kNewYear94), TWochenTag::wtSa);
  EXPECT_EQ(WeekDayOf(PackDate(1, 1, 0)), TWochenTag::wtDi);
  EXPECT_EQ(WeekDayOf(PackDate(29, 2, 20)), TWochenTag::wtDi);
  EXPECT_EQ(WeekDayOf(PackDate(1, 3, 20)), TWochenTag::wtMi);
  // The day in the argument does not count: the result is the weekday of 1 January.
  EXPECT_EQ(FirstWeekDay(PackDate(20, 1, 14)), TWochenTag::wtSa);
  EXPECT_EQ(DaysInMonth(PackDate(1, 2, 16)), 29);
  EXPECT_EQ(DaysInMonth(PackDate(1, 2, 15)), 28);
  EXPECT_EQ(DaysInMonth(PackDate(1, 2, 20)), 29);  // 2000
  EXPECT_EQ(DaysInMonth(PackDate(1, 4, 15)), 30);
  EXPECT_EQ(DaysInMonth(PackDate(1, 0, 15)), 31);  // damaged month: no overrun
  EXPECT_EQ(DaysInMonth(PackDate(1, 15, 15)), 31);
}

TEST(Dates, DayNumbersRoundTrip) {
  EXPECT_EQ(DayNumber(PackDate(1, 1, 0)), 1);
  // Day 1 is 1 January 1980, and that leap year has 366 days.
  EXPECT_EQ(DayNumber(PackDate(1, 1, 1)), 367);
  EXPECT_EQ(DayNumber(PackDate(1, 3, 0)), 61);
  EXPECT_EQ(DateOfDayNumber(367), PackDate(1, 1, 1));
  // Numbers outside the range are held at the first and the last date a packed word can carry.
  EXPECT_EQ(DateOfDayNumber(0), PackDate(1, 1, 0));
  EXPECT_EQ(DateOfDayNumber(1 << 30), PackDate(31, 12, 127));
  const int32_t last = DayNumber(PackDate(31, 12, 127));
  // 128 years of 365 days are 46720, plus 31 leap days, as 2100 has none.
  EXPECT_EQ(last, 46751);
  for (int32_t n = 1; n <= last; n += 37) EXPECT_EQ(DayNumber(DateOfDayNumber(n)), n) << n;
}

TEST(Dates, SecondsSince1970) {
  EXPECT_EQ(SecondsToFields(315532800), (DateFields{80, 1, 1, 0, 0, 0}));
  EXPECT_EQ(SecondsToFields(315532800 + 86400), (DateFields{80, 1, 2, 0, 0, 0}));
  // 3723 seconds are 1 hour, 2 minutes and 3 seconds.
  EXPECT_EQ(SecondsToFields(951782400 + 3723), (DateFields{100, 2, 29, 1, 2, 3}));
  EXPECT_EQ(SecondsToFields(0), (DateFields{70, 1, 1, 0, 0, 0}));
  EXPECT_EQ(SecondsToFields(-5), (DateFields{70, 1, 1, 0, 0, 0}));
  // Large values stop at 4294967295 seconds, the highest unsigned 32-bit count, and negative ones
  // at 0.
  EXPECT_EQ(SecondsToFields(INT64_MAX), (DateFields{206, 2, 7, 6, 28, 15}));
}

}  // namespace
}  // namespace lx
