// Packed DOS date and time, and the machine clock that functions 2Ah-2Dh read and set.
// The machine clock runs from the host's local time plus an offset that setting the date
// or time changes; tests can freeze it at a given moment.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace lx::dos {

struct DosDate {
  uint16_t year = 1980;  // 1980 ... 2099
  uint8_t month = 1;     // 1 ... 12
  uint8_t day = 1;       // 1 ... 31
  uint8_t weekday = 2;   // 0 = Sunday (function 2Ah)
};

struct DosTime {
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  uint8_t hundredths = 0;
};

// Packed forms as in directory entries: date = day | month << 5 | (year - 1980) << 9,
// time = second / 2 | minute << 5 | hour << 11.
uint16_t packDate(const DosDate& d);
uint16_t packTime(const DosTime& t);
DosDate unpackDate(uint16_t packed);
DosTime unpackTime(uint16_t packed);

// The packed local date and time of a host time stamp, clamped to 1980 ... 2107.
struct PackedStamp {
  uint16_t date = 0;
  uint16_t time = 0;
};
PackedStamp packedStampOf(time_t t);
// The host time stamp of a packed local date and time.
time_t timeOfPackedStamp(PackedStamp s);

// True for a date DOS accepts (1980 ... 2099, a day that the month has).
bool validDate(uint16_t year, uint8_t month, uint8_t day);

class MachineClock {
 public:
  DosDate date() const;
  DosTime time() const;
  // Function 2Bh / 2Dh: false (AL = FFh) for an invalid value.
  bool setDate(uint16_t year, uint8_t month, uint8_t day);
  bool setTime(uint8_t hour, uint8_t minute, uint8_t second, uint8_t hundredths);
  // Stops the clock at the given local moment (tests); nullopt lets it run again.
  void freeze(std::optional<std::tm> moment);

 private:
  std::tm now(uint8_t* hundredths) const;
  void setNow(std::tm moment);

  long long offset_ = 0;  // seconds added to the host clock
  std::optional<std::tm> frozen_;
};

}  // namespace lx::dos
