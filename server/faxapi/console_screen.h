// The server's own status screen that console operators watch: 80 x 25 cells of
// character and attribute, sent in blocks of three lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace lx::faxapi {

inline constexpr int kConsoleColumns = 80;
inline constexpr int kConsoleLines = 25;
using ConsoleCells = std::array<uint8_t, kConsoleColumns * kConsoleLines * 2>;

struct ConsoleStatus {
  std::string serverName;
  int64_t now = 0;  // seconds since 1970
  uint32_t jobs = 0;
  uint32_t sent = 0;
  uint32_t received = 0;
  uint32_t sessions = 0;
  uint16_t lastKey = 0;
};

ConsoleCells renderConsole(const ConsoleStatus& status);

}  // namespace lx::faxapi
