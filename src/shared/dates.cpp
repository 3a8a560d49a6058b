/*
 * Works on packed DOS dates by way of a day count: DayNumber turns a date into a number,
 * DateOfDayNumber turns it back, and the weekday functions take the number modulo 7. The helpers
 * at the top extract the bit fields and hold the leap-year and month-length rules, which
 * SecondsToFields also uses for its own count from 1970. Calendar arithmetic clamps a damaged
 * month, while DateToStr and UnpackDateTime give the month bits as stored.
 */
#include "shared/dates.h"

#include <algorithm>
#include <array>

#include "shared/cp437.h"
#include "shared/numtext.h"

namespace lx {

using namespace lx::literals;

namespace {

// Sunday first, as the two-letter table "SoMoDiMiDoFrSa".
constexpr std::string_view kShortDays = "SoMoDiMiDoFrSa";
constexpr std::array<std::string_view, 7> kDayNames = {
    "Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
constexpr std::array<std::string_view, 12> kShortMonths = {
    "JAN", "FEB", "MÄR"_cp, "APR", "MAI", "JUN", "JUL", "AUG", "SEP", "OKT", "NOV", "DEZ"};
constexpr std::array<std::string_view, 12> kMonthNames = {
    "Januar", "Februar", "März"_cp,   "April",   "Mai",      "Juni",
    "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
constexpr std::array<int, 12> kMonthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 1980 + 127;
constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kMaxSeconds = 0xFFFFFFFFLL;  // the largest unsigned 32-bit count

int dayOf(Word date) {
  return date & TagesBits;
}
int monthOf(Word date) {
  return (date & MonatsBits) >> 5;
}
int yearOf(Word date) {
  return kFirstYear + (date >> 9);
}
int validMonth(int month) {
  return std::clamp(month, 1, 12);
}

bool isLeap(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}
int leapsThrough(int year) {
  // Counts the leap years from year 1 through this one, so the difference of two calls gives those
  // in between.
  return year / 4 - year / 100 + year / 400;
}
int daysInYear(int year) {
  return isLeap(year) ? 366 : 365;
}

int monthLength(int year, int month) {
  month = validMonth(month);
  return month == 2 && isLeap(year) ? 29 : kMonthDays[static_cast<size_t>(month - 1)];
}

int64_t daysBeforeYear(int year) {  // counted from 1 January 1980
  // The year itself is left out, hence year - 1: for 1981 this is 365 plus the one leap day of
  // 1980, 366.
  return 365LL * (year - kFirstYear) + leapsThrough(year - 1) - leapsThrough(kFirstYear - 1);
}

int daysBeforeMonth(int year, int month) {
  int days = 0;
  for (int m = 1; m < std::min(month, 13); ++m) days += monthLength(year, m);
  return days;
}

String twoDigits(int v) {
  return IntToStrZ(v % 100, 2);
}

// Sunday = 0; 1 January 1980 (day number 1) was a Tuesday.
int sundayFirstWeekday(Word date) {
  int64_t n = DayNumber(date);
  // Day number 1 gives (1 + 1) % 7 = 2, the Tuesday.
  return static_cast<int>(((n + 1) % 7 + 7) % 7);
}

}  // namespace

String DateToStr(Word date, Word flags) {
  String r;
  if (flags & dt_DayOfWeek) {
    int wd = sundayFirstWeekday(date);
    if (flags & dt_LongDay)
      r.append(kDayNames[static_cast<size_t>(wd)]);
    else
      r.append(kShortDays.substr(static_cast<size_t>(wd) * 2, 2));
    r += ' ';
  }
  r.append(twoDigits(dayOf(date))).append(".").append(twoDigits(monthOf(date))).append(".");
  // Only the last two digits of the year remain, so 2005 prints as "05".
  if (flags & dt_Year) r.append(twoDigits(yearOf(date)));
  return r;
}

String TimeToStr(Word time) {
  DateTimeParts t = UnpackDateTime(0, time);
  return twoDigits(t.hours).append(":").append(twoDigits(t.minutes));
}

String TimeToStrSec(Word time) {
  DateTimeParts t = UnpackDateTime(0, time);
  return TimeToStr(time).append(":").append(twoDigits(t.seconds));
}

DateTimeParts UnpackDateTime(Word date, Word time) {
  return {date >> 9,
          monthOf(date),
          dayOf(date),
          time >> 11,
          (time & MinutenBits) >> 5,
          2 * (time & SekundenBits)};
}

TWochenTag WeekDayOf(Word date) {
  // Turns the Sunday-first index into a Monday-first one: Sunday 0 becomes 6, Tuesday 2 becomes 1.
  return static_cast<TWochenTag>((sundayFirstWeekday(date) + 6) % 7);
}

TWochenTag FirstWeekDay(Word date) {
  return WeekDayOf(static_cast<Word>((date & ~TagesBits) | 1));
}

int DaysInMonth(Word date) {
  return monthLength(yearOf(date), monthOf(date));
}

int32_t DayNumber(Word date) {
  int year = yearOf(date);
  // The day is added as stored, without a check against the month, so a 31 February counts on into
  // March.
  return static_cast<int32_t>(daysBeforeYear(year) +
                              daysBeforeMonth(year, validMonth(monthOf(date))) + dayOf(date));
}

Word DateOfDayNumber(int32_t n) {
  // rest is one-based, so a year or month is taken off only when rest exceeds its length: 60 loses
  // 31 for January and stops at 29 February 1980. The clamp keeps the year within the 7 bits that
  // PackDate has for it.
  int64_t rest = std::clamp<int64_t>(n, 1, daysBeforeYear(kLastYear + 1));
  int year = kFirstYear;
  while (rest > daysInYear(year)) rest -= daysInYear(year++);
  int month = 1;
  while (rest > monthLength(year, month)) rest -= monthLength(year, month++);
  return PackDate(static_cast<int>(rest), month, year - kFirstYear);
}

Word PackDate(int day, int month, int years1980) {
  // Values too large for their field wrap instead of being clamped: day 32 is stored as 0.
  return static_cast<Word>(((years1980 & 0x7F) << 9) | ((month & 0x0F) << 5) | (day & 0x1F));
}

Word PackTime(int hours, int minutes, int seconds) {
  // Seconds are kept in steps of two, so 59 is stored as 29 and reads back as 58.
  return static_cast<Word>(((hours & 0x1F) << 11) | ((minutes & 0x3F) << 5) |
                           ((seconds / 2) & 0x1F));
}

DateFields SecondsToFields(int64_t seconds) {
  seconds = std::clamp<int64_t>(seconds, 0, kMaxSeconds);
  int64_t days = seconds / kSecondsPerDay;
  int64_t ofDay = seconds % kSecondsPerDay;
  DateFields f;
  f.second = static_cast<int>(ofDay % 60);
  f.minute = static_cast<int>(ofDay / 60 % 60);
  f.hour = static_cast<int>(ofDay / 3600);
  // Here days is zero-based, so the loops compare with >=, unlike DateOfDayNumber: 31 loses
  // January and leaves 0, which becomes 1 February. Years go first because the length of February
  // depends on the year.
  int year = 1970;
  while (days >= daysInYear(year)) days -= daysInYear(year++);
  int month = 1;
  while (days >= monthLength(year, month)) days -= monthLength(year, month++);
  f.year1900 = year - 1900;
  f.month = month;
  f.day = static_cast<int>(days) + 1;
  return f;
}

std::string_view WeekDayShort(TWochenTag d) {
  // Undoes the shift made by WeekDayOf: Monday 0 becomes 1, and "Mo" starts at 1 * 2 in the table.
  size_t sundayFirst = (static_cast<size_t>(d) + 1) % 7;
  return kShortDays.substr(sundayFirst * 2, 2);
}

std::string_view WeekDayName(TWochenTag d) {
  return kDayNames[(static_cast<size_t>(d) + 1) % 7];
}

std::string_view MonthShort(int month) {
  // Clamping the month keeps the index inside the table: 0 reads as January, 13 as December.
  return kShortMonths[static_cast<size_t>(validMonth(month) - 1)];
}

std::string_view MonthName(int month) {
  return kMonthNames[static_cast<size_t>(validMonth(month) - 1)];
}

}  // namespace lx
