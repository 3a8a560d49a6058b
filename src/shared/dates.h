// Packed DOS dates and times: texts with German weekday names, weekday and calendar
// arithmetic, and date fields of a count of seconds since 1 January 1970.
// Packed date: day bits 0-4, month bits 5-8, year - 1980 bits 9-15. Packed time:
// seconds / 2 bits 0-4, minutes bits 5-10, hours bits 11-15. Months outside 1..12 in a
// damaged stamp are read as the nearest valid month by the calendar routines.
#pragma once

#include <cstdint>
#include <string_view>

#include "shared/allgtyps.h"
#include "shared/str.h"

namespace lx {

struct DateTimeParts {
  int years1980 = 0, month = 0, day = 0, hours = 0, minutes = 0, seconds = 0;
};

struct DateFields {
  int year1900 = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool operator==(const DateFields&) const = default;
};

// 'dd.mm.yy'; without dt_Year 'dd.mm.'; dt_DayOfWeek puts the two-letter weekday and a
// space in front, dt_LongDay the full name instead.
String DateToStr(Word date, Word flags);
String TimeToStr(Word time);     // 'hh:mm'
String TimeToStrSec(Word time);  // 'hh:mm:ss'
DateTimeParts UnpackDateTime(Word date, Word time);

TWochenTag WeekDayOf(Word date);
TWochenTag FirstWeekDay(Word date);
int DaysInMonth(Word date);
int32_t DayNumber(Word date);     // 1 January 1980 is 1
Word DateOfDayNumber(int32_t n);  // clamped to 1 January 1980 ... 31 December 2107
Word PackDate(int day, int month, int years1980);
Word PackTime(int hours, int minutes, int seconds);
// Counts are clamped to 0 ... 2^32 - 1 (1 January 1970 ... 7 February 2106).
DateFields SecondsToFields(int64_t seconds);

// The DOS date and time (the machine clock of the DOS services) in packed form.
Word TodayPacked();
Word NowPacked();

// Texts: weekday by TWochenTag (Monday first), month by number 1..12.
std::string_view WeekDayShort(TWochenTag d);  // "Mo"
std::string_view WeekDayName(TWochenTag d);   // "Montag"
std::string_view MonthShort(int month);       // "MÄR"
std::string_view MonthName(int month);        // "März"

}  // namespace lx
