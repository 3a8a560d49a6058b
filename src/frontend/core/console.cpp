/*
 * Mirrors the fax server's console on the local text screen and passes keys back. Each round of
 * the loop sends one block number with at most one key byte and copies the returned cells into
 * place, so keys and picture share one exchange. The screen and cursor are saved before the loop
 * and put back after it; without the rights bit the loop is not entered.
 */
#include "frontend/core/console.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "frontend/api/catalogue.h"
#include "platform/pc/bios_data.h"
#include "platform/pc/machine.h"
#include "shared/cp437.h"
#include "toolkit/cursor.h"
#include "toolkit/delay.h"
#include "toolkit/event_queue.h"
#include "toolkit/keyboard.h"
#include "toolkit/message_box.h"
#include "toolkit/screen.h"

namespace lx::core {

using namespace lx::literals;

namespace {

constexpr Byte kEsc = 27;

// The key bytes as the toolkit's reader hands them out: an extended key gives 0, then
// its scan code on the next read.
class KeyBytes {
 public:
  bool Waiting() const { return pending_ || KeyAvailable(); }
  Byte Read() {
    if (pending_) {
      pending_ = false;
      return scan_;
    }
    Word key = ReadKeyCode();
    Byte ch = static_cast<Byte>(key & 0xFF);
    if (ch != 0) return ch;  // the reader has already cleared E0h of the cursor block
    scan_ = static_cast<Byte>(key >> 8);
    pending_ = true;
    return 0;
  }

 private:
  bool pending_ = false;
  Byte scan_ = 0;
};

struct CursorState {
  uint16_t position;
  uint16_t shape;
};

CursorState SaveCursor() {
  const auto& bios = pc::machine().bios;
  return {bios.u16(pc::bda::kCursorPos), bios.u16(pc::bda::kCursorShape)};
}

// The row is in the high byte: 0510h means column 16, row 5. Bit 2000h of the shape marks a hidden
// cursor.
void RestoreCursor(const CursorState& c) {
  SetCursorPos(c.position & 0xFF, c.position >> 8);
  if (c.shape & 0x2000)
    HideCursor();
  else
    ShowCursor();
}

bool ShiftHeld() {
  return (ShiftState() & (sb1_ShiftRechts | sb1_ShiftLinks)) != 0;
}

void RunConsole() {
  std::array<uint8_t, api::kConsoleBlockSize> data{};
  KeyBytes keys;
  uint16_t block = 0;
  Byte keyByte = 0;
  for (;;) {
    Word pressed = 0;
    if (keys.Waiting()) {
      keyByte = keys.Read();
      pressed = 1;
      // Esc without Shift goes on to the server like other keys.
      if (keyByte == kEsc && ShiftHeld()) return;
    } else {
      if (IdleHook) IdleHook();  // the console waits for input too (broadcast poll)
      DelayMs(kConsoleWaitMs);
    }
    // The high byte tells a fresh key from none: Esc goes out as 256 + 27 = 283, while a round
    // without a key repeats the old byte with 0 above it.
    api::ConsoleReply reply =
        api::ConsoleExchange(block, static_cast<uint16_t>(pressed * 256 + keyByte), data);
    auto screen = pc::machine().textScreen();
    size_t at = size_t{block} * kConsoleBlockBytes;
    // Block 8 starts at byte 3840, so a screen of 4000 bytes has room for only 160 of its 480.
    size_t n =
        std::min<size_t>({reply.length, data.size(), at < screen.size() ? screen.size() - at : 0});
    std::memcpy(screen.data() + at, data.data(), n);
    pc::machine().present();
    if (reply.status & api::kConsoleEnd) return;
    // Blocks 0 and 1 come only in the first pass; after that block 2 alone places the cursor, once
    // per pass.
    if (block <= 2) {
      SetCursorPos(reply.cursorColumn, reply.cursorLine);
      if (reply.status & api::kConsoleCursorVisible)
        ShowCursor();
      else
        HideCursor();
    }
    block = NextConsoleBlock(block);
  }
}

}  // namespace

void ServerConsole() {
  if ((api::GetUserRights() & 4) == 0) {
    MessageBox(0, "", "~Sorry~,\xFCno Zelko Lumarex ConsoleOperator Rights");
    return;
  }
  CursorState cursor = SaveCursor();
  TScreen saved;
  SaveScreen(saved);
  DrawOnScreen();
  RunConsole();
  RestoreScreen(saved);
  RestoreCursor(cursor);
}

}  // namespace lx::core
