/*
 * Draws the complete status screen into a fresh cell array, so nothing carries over from an
 * earlier call. Backgrounds are filled before the text that lies on them, and that order matters
 * because later writes replace both character and attribute. All drawing ends in put, which copies
 * text bytes unchanged; text beyond ASCII must therefore already be in code page 437.
 */
#include "server/faxapi/console_screen.h"

#include <cstdio>
#include <ctime>
#include <string_view>

#include "shared/cp437.h"

namespace lx::faxapi {
namespace {

using namespace lx::literals;

constexpr uint8_t kTitleAttribute = 0x70;
constexpr uint8_t kTextAttribute = 0x1F;
constexpr uint8_t kLabelAttribute = 0x1B;

// Clips at the right edge only; the caller must pass a line and column inside the screen.
void put(ConsoleCells& cells, int line, int column, std::string_view text, uint8_t attribute) {
  for (size_t i = 0; i < text.size() && column + static_cast<int>(i) < kConsoleColumns; ++i) {
    size_t at = static_cast<size_t>((line * kConsoleColumns + column + static_cast<int>(i)) * 2);
    cells[at] = static_cast<uint8_t>(text[i]);
    cells[at + 1] = attribute;
  }
}

void fillLine(ConsoleCells& cells, int line, uint8_t attribute) {
  put(cells, line, 0, std::string(kConsoleColumns, ' '), attribute);
}

// A label has 20 columns before the value overwrites it.
void counter(ConsoleCells& cells, int line, std::string_view label, uint32_t value) {
  put(cells, line, 4, label, kLabelAttribute);
  put(cells, line, 24, std::to_string(value), kTextAttribute);
}

}  // namespace

ConsoleCells renderConsole(const ConsoleStatus& status) {
  ConsoleCells cells{};
  for (int line = 0; line < kConsoleLines; ++line) fillLine(cells, line, kTextAttribute);
  fillLine(cells, 0, kTitleAttribute);
  put(cells, 0, 2, "Zelko Lumarex Server " + status.serverName, kTitleAttribute);
  std::time_t t = static_cast<std::time_t>(status.now);
  std::tm local{};
  localtime_r(&t, &local);
  char clock[64];
  std::snprintf(clock, sizeof clock, "%02d.%02d.%04d %02d:%02d:%02d", local.tm_mday,
                local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
  // Drawn after the title, so it covers a server name longer than 35 characters from column 58 on.
  put(cells, 0, 58, clock, kTitleAttribute);
  counter(cells, 3, "Aufträge"_cp, status.jobs);
  counter(cells, 4, "Sendebuch"_cp, status.sent);
  counter(cells, 5, "Empfangsbuch"_cp, status.received);
  counter(cells, 7, "Sitzungen"_cp, status.sessions);
  char key[16];
  std::snprintf(key, sizeof key, "%04Xh", status.lastKey);
  put(cells, 8, 4, "Letzte Taste"_cp, kLabelAttribute);
  put(cells, 8, 24, key, kTextAttribute);
  fillLine(cells, kConsoleLines - 1, kTitleAttribute);
  put(cells, kConsoleLines - 1, 2, "Shift-Esc beendet die Konsole"_cp, kTitleAttribute);
  return cells;
}

}  // namespace lx::faxapi
