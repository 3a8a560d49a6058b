/*
 * Converts between host time stamps, local calendar fields and the two 16-bit DOS words, and keeps
 * a settable clock on top of the host's. Each setter checks its input, takes the current moment
 * from now(), replaces just its own fields and passes the result to setNow(), so a new date keeps
 * the time of day. setNow() either replaces the frozen moment or stores the distance to the host
 * clock in offset_, in whole seconds. Because date() and time() also read through now(), a frozen
 * moment takes precedence over the offset.
 */
#include "platform/dos/dos_clock.h"

#include <sys/time.h>

namespace lx::dos {

namespace {

bool leap(unsigned year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

uint8_t daysIn(unsigned year, unsigned month) {
  static constexpr uint8_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Months count from 1 and the table from 0. Month 0 or 13 would index outside it, so validDate()
  // tests the month before it calls this.
  return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

// Normalises the fields (and fills the weekday) the way mktime does.
std::tm normalised(std::tm t) {
  // -1 makes mktime work out daylight saving for the moment itself; a flag left from another
  // season could shift the hour when setDate() moves from winter to summer.
  t.tm_isdst = -1;
  time_t s = ::mktime(&t);
  std::tm out{};
  ::localtime_r(&s, &out);
  return out;
}

}  // namespace

uint16_t packDate(const DosDate& d) {
  // 15.3.1995 gives 15 | 96 | 7680 = 0x1E6F. Seven bits hold the year, hence 1980 + 127 = 2107 as
  // the last one.
  return static_cast<uint16_t>(d.day | (d.month << 5) | ((d.year - 1980) << 9));
}

uint16_t packTime(const DosTime& t) {
  return static_cast<uint16_t>((t.second / 2) | (t.minute << 5) | (t.hour << 11));
}

DosDate unpackDate(uint16_t packed) {
  DosDate d;
  d.day = packed & 0x1F;
  d.month = (packed >> 5) & 0x0F;
  d.year = static_cast<uint16_t>(1980 + (packed >> 9));
  return d;
}

DosTime unpackTime(uint16_t packed) {
  DosTime t;
  t.second = static_cast<uint8_t>((packed & 0x1F) * 2);
  t.minute = (packed >> 5) & 0x3F;
  t.hour = static_cast<uint8_t>(packed >> 11);
  return t;
}

PackedStamp packedStampOf(time_t t) {
  std::tm tm{};
  if (!::localtime_r(&t, &tm) || tm.tm_year < 80) return {packDate(DosDate{}), 0};
  if (tm.tm_year > 207) return {0xFF9F, 0xBF7D};  // 31.12.2107 23:59:58
  DosDate d{static_cast<uint16_t>(tm.tm_year + 1900), static_cast<uint8_t>(tm.tm_mon + 1),
            static_cast<uint8_t>(tm.tm_mday)};
  DosTime tt{static_cast<uint8_t>(tm.tm_hour), static_cast<uint8_t>(tm.tm_min),
             static_cast<uint8_t>(tm.tm_sec)};
  return {packDate(d), packTime(tt)};
}

time_t timeOfPackedStamp(PackedStamp s) {
  DosDate d = unpackDate(s.date);
  DosTime t = unpackTime(s.time);
  std::tm tm{};
  tm.tm_year = d.year - 1900;
  // A packed date may hold month 0 or day 0, which mktime would roll back into the previous month
  // or year; a zero word therefore becomes 1.1.1980.
  tm.tm_mon = d.month == 0 ? 0 : d.month - 1;
  tm.tm_mday = d.day == 0 ? 1 : d.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  tm.tm_isdst = -1;
  return ::mktime(&tm);
}

bool validDate(uint16_t year, uint8_t month, uint8_t day) {
  return year >= 1980 && year <= 2099 && month >= 1 && month <= 12 && day >= 1 &&
         day <= daysIn(year, month);
}

std::tm MachineClock::now(uint8_t* hundredths) const {
  if (frozen_) {
    if (hundredths) *hundredths = 0;
    return *frozen_;
  }
  timeval tv{};
  ::gettimeofday(&tv, nullptr);
  time_t s = tv.tv_sec + static_cast<time_t>(offset_);
  std::tm tm{};
  ::localtime_r(&s, &tm);
  if (hundredths) *hundredths = static_cast<uint8_t>(tv.tv_usec / 10000);
  return tm;
}

void MachineClock::setNow(std::tm moment) {
  moment = normalised(moment);
  if (frozen_) {
    frozen_ = moment;
    return;
  }
  std::tm copy = moment;
  offset_ = static_cast<long long>(::mktime(&copy)) - static_cast<long long>(::time(nullptr));
}

DosDate MachineClock::date() const {
  std::tm tm = now(nullptr);
  return {static_cast<uint16_t>(tm.tm_year + 1900), static_cast<uint8_t>(tm.tm_mon + 1),
          static_cast<uint8_t>(tm.tm_mday), static_cast<uint8_t>(tm.tm_wday)};
}

DosTime MachineClock::time() const {
  uint8_t hs = 0;
  std::tm tm = now(&hs);
  return {static_cast<uint8_t>(tm.tm_hour), static_cast<uint8_t>(tm.tm_min),
          static_cast<uint8_t>(tm.tm_sec), hs};
}

bool MachineClock::setDate(uint16_t year, uint8_t month, uint8_t day) {
  if (!validDate(year, month, day)) return false;
  std::tm tm = now(nullptr);
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  setNow(tm);
  return true;
}

bool MachineClock::setTime(uint8_t hour, uint8_t minute, uint8_t second, uint8_t hundredths) {
  if (hour > 23 || minute > 59 || second > 59 || hundredths > 99) return false;
  std::tm tm = now(nullptr);
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  setNow(tm);
  return true;
}

void MachineClock::freeze(std::optional<std::tm> moment) {
  if (moment) {
    frozen_ = normalised(*moment);
  } else {
    frozen_.reset();
  }
}

}  // namespace lx::dos
