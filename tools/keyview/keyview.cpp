// keyview: a CP437 and colour test screen on the PC model and the terminal backend. Every
// key read through interrupt 16h is listed with its key word and shift flags, the last
// mouse driver event with its cell and buttons; F9 shows a graphics test picture until the
// next key; Ctrl+Q ends.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/pc/machine.h"
#include "platform/terminal/terminal_presentation.h"
#include "shared/allgtyps.h"
#include "shared/cp437.h"

namespace {

using namespace lx;
using namespace lx::literals;

constexpr int kLogTop = 2;
constexpr int kLogRows = 16;
constexpr int kLogColumn = 52;

void put(int x, int y, std::string_view cp437, uint8_t attr) {
  auto screen = pc::machine().textScreen();
  for (char c : cp437) {
    if (x >= pc::kTextColumns) break;
    size_t at = static_cast<size_t>((y * pc::kTextColumns + x) * 2);
    screen[at] = static_cast<uint8_t>(c);
    screen[at + 1] = attr;
    ++x;
  }
}

void drawTestScreen() {
  auto screen = pc::machine().textScreen();
  for (size_t i = 0; i < screen.size(); i += 2) {
    screen[i] = ' ';
    screen[i + 1] = 0x07;
  }
  put(0, 0, std::string(80, ' '), 0x70);
  put(1, 0, "keyview  CP437-Zeichen und Farben  Strg+Q beendet, F9 Grafik"_cp, 0x70);
  // The 256 characters, 16 to a row.
  for (int ch = 0; ch < 256; ++ch)
    put(2 + (ch % 16) * 3, kLogTop + ch / 16, std::string(1, static_cast<char>(ch)), 0x1F);
  // Attribute swatches: every background with a contrasting foreground.
  for (int bg = 0; bg < 16; ++bg) {
    uint8_t attr = static_cast<uint8_t>(bg << 4 | (15 - bg));
    put(2 + bg * 3, 19, "A" + std::string(1, static_cast<char>('0' + bg % 10)), attr);
  }
  put(2, 21,
      "\u00c4\u00d6\u00dc\u00e4\u00f6\u00fc\u00df \u2554\u2550\u2557\u2591\u2592\u2593\u2588"_cp,
      0x1E);
  put(kLogColumn, 1, "Taste Umsch"_cp, 0x0F);
  pc::Regs r;
  r.ax = 0x0200;  // cursor to the end of the log header
  r.dx = static_cast<uint16_t>(1 << 8 | (kLogColumn + 12));
  pc::machine().interrupt(0x10, r);
}

void logKey(int n, uint16_t code, uint8_t shift) {
  char line[32];
  std::snprintf(line, sizeof line, "%04X  %02X   #%d", code, shift, n);
  int row = kLogTop + n % kLogRows;
  put(kLogColumn, row, std::string(28, ' '), 0x07);
  put(kLogColumn, row, line, 0x0A);
}

// Mouse driver events as the driver's event handler sees them, in cells.
void installMouseLog() {
  pc::Regs r;
  r.ax = 0x0000;
  pc::machine().interrupt(0x33, r);
  r = pc::Regs{};
  r.ax = 0x000C;
  r.cx = 0x7F;
  r.proc = pc::makeVector([](pc::Regs& e) {
    char line[48];
    std::snprintf(line, sizeof line, "Maus %2d,%2d  Tasten %d  Ereignis %02X", e.cx / 8, e.dx / 8,
                  e.bx, e.ax);
    put(kLogColumn - 6, 23, std::string(34, ' '), 0x07);
    put(kLogColumn - 6, 23, line, 0x0B);
  });
  pc::machine().interrupt(0x33, r);
}

uint16_t readKey() {
  pc::Regs r;
  r.ax = 0x1000;
  pc::machine().interrupt(0x16, r);
  return r.ax;
}

void setMode(uint8_t mode) {
  pc::Regs r;
  r.ax = mode;
  pc::machine().interrupt(0x10, r);
}

// Mode 06h (640 x 200, one bit a pixel): a frame and a diagonal.
void showGraphics() {
  setMode(0x06);
  pc::Machine& m = pc::machine();
  const pc::ModeLayout& l = m.layout();
  auto plot = [&](int x, int y) {
    uint16_t at = static_cast<uint16_t>(l.rowOffset(static_cast<uint32_t>(y)) + x / 8);
    m.video.write(l.segment, at,
                  static_cast<uint8_t>(m.video.read(l.segment, at) | 0x80 >> (x % 8)));
  };
  for (int x = 0; x < l.width; ++x) {
    plot(x, 0);
    plot(x, l.height - 1);
    plot(x, x * (l.height - 1) / (l.width - 1));
  }
  for (int y = 0; y < l.height; ++y) {
    plot(0, y);
    plot(l.width - 1, y);
  }
  readKey();
  setMode(0x03);
  m.blink = false;
  drawTestScreen();
}

}  // namespace

int main() {
  pc::machine().reset(std::make_unique<pc::RealClock>());
  std::unique_ptr<term::TerminalPresentation> terminal = term::TerminalPresentation::start();
  if (!terminal) {
    std::fprintf(stderr, "keyview: no terminal\n");
    return 1;
  }
  pc::machine().blink = false;  // bit 7 selects bright backgrounds
  drawTestScreen();
  installMouseLog();
  for (int n = 0;; ++n) {
    uint16_t code = readKey();
    uint8_t shift = pc::machine().bios.u8(pc::bda::kShiftFlags1);
    logKey(n, code, shift);
    if (code == CtrlQ) break;
    if (code == KF9) showGraphics();
  }
  return 0;
}
